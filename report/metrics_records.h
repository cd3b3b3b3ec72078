// Reading the metrics that a module map carries: the tail of a function
// line (" : METRICS v(G) ev(G) effort volume level mu1 mu2 N1 N2 +") and the
// class records of the "#objects" section, which link functions to their
// classes for the object view. A record that does not read ends the class
// records of its map with a class named by the error text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "module_map.h"
#include "results_model.h"

namespace spanlight {

// The nine values after the word "METRICS" up to the next "+"; fewer leave
// the rest at their initial values. Nothing when the text has no "METRICS".
std::optional<FunctionMetrics> read_metrics_tail(std::string_view tail);

// The map's file list as class records number it: the module, then the
// "#includes" names.
std::vector<std::string> map_file_names(const ModuleMap& map);

// The functions of one map by name and file name, for the method lines.
class MethodTable {
 public:
  void add(const std::string& name, const std::string& file_name, Function* function) {
    functions_.emplace(std::make_pair(name, file_name), function);
  }
  Function* find(const std::string& name, const std::string& file_name) const {
    const auto it = functions_.find({name, file_name});
    return it == functions_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::pair<std::string, std::string>, Function*> functions_;
};

// "MMP FILE ERROR!!!", then 46 blanks and the detail in parentheses.
std::string class_record_error(std::string_view detail);

// Reads the class records of `text` (the "#objects" lines) into the
// model's classes. Methods found in `methods` join their class and get
// class information.
void read_class_records(std::string_view text, const std::vector<std::string>& file_names,
                        const MethodTable& methods, ResultsModel& model);

}  // namespace spanlight
