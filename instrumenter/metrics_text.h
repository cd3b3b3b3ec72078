// The metrics as module maps carry them: the tail of a function line
// (" : METRICS v(G) ev(G) effort volume level mu1 mu2 N1 N2  +") and the class
// records of the "#objects" section. One reader serves every program: it
// hands what it reads to a ClassRecordSink, which is either a MetricManager
// of the map (metrics_reader_sink) or another program's own class model.
#pragma once

#include <cstdint>
#include <optional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "metrics_model.h"
#include "module_map.h"

namespace spanlight {

// " : METRICS " and the nine values, each followed by a blank, then " +".
std::string metrics_tail(const FunctionMetrics& metrics);

// The nine values after the word "METRICS" up to the next "+", by position;
// fewer leave the rest at their initial values, integer positions drop their
// fraction. Nothing when the text has no word "METRICS".
std::optional<FunctionMetrics> read_metrics_tail(std::string_view tail);

// The "#objects" lines (without the header): one record per class of the
// table that has a class and a name, in table order.
// Classes whose head lies in a file numbered `file_count` or above (a file
// the map leaves out, such as a filtered-out library header) get no record.
std::string class_records_text(const MetricManager& manager,
                               std::uint32_t file_count = std::numeric_limits<std::uint32_t>::max());

// "MMP FILE ERROR!!!", then 46 blanks and the detail in parentheses.
std::string class_record_error(std::string_view detail);

// The map's file list as class records number it: the module, then the
// "#includes" names.
std::vector<std::string> map_file_names(const ModuleMap& map);

// A function name as the method lookup compares it: every blank-separated
// word followed by one blank.
std::string method_lookup_key(std::string_view name);

// What a reader does with the records; classes are named by the handles
// that find_or_create_class returns.
class ClassRecordSink {
 public:
  virtual ~ClassRecordSink() = default;
  // `record` is true for the class a record is about, false for one met as
  // a parent or child (line 1) and for the class that reports an error.
  virtual std::size_t find_or_create_class(const std::string& name, const std::string& file_name,
                                           std::uint32_t file_number, std::uint32_t line, bool record) = 0;
  virtual void add_parent(std::size_t of, std::size_t parent) = 0;
  virtual void add_child(std::size_t of, std::size_t child) = 0;
  // A method line; the sink looks the function up and skips it when the
  // map's function lines do not have it.
  virtual void add_method(std::size_t of, const std::string& name, const std::string& file_name) = 0;
  virtual void set_data_members(std::size_t of, std::uint32_t public_count, std::uint32_t protected_count,
                                std::uint32_t private_count) = 0;
};

// Reads records from `text` until a line that is empty or begins with "#"
// or "@". A record that does not read creates the class named by the error
// (in the first file of `file_names`, line 1) and ends the reading; the
// records before it stay. File numbers outside `file_names` stand for
// "Unknown_Filename". False after an error.
bool read_class_records(std::string_view text, const std::vector<std::string>& file_names, ClassRecordSink& sink);

// Reads the metrics of one map into `map_metrics`: every function line
// with a tail becomes a function (numbered on from the manager's next
// number, in the order of the lines), then the class records link them.
void read_map_metrics(const ModuleMap& map, MetricManager& map_metrics);

// Reads one map's metrics into the application's manager: into a manager
// of the map first, which is then merged.
void add_map_metrics(const ModuleMap& map, MetricManager& application);

}  // namespace spanlight
