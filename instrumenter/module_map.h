// The module map of one instrumented module: header values, the file table
// with its line-directive records, and per file the records that the probes
// leave (functions, decisions, switches, statements, catches). instcc fills
// it while writing and writes it out; the driver, the report generator and
// the browser read maps back into the same structures.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace spanlight {

class Filter;

// A location with the file line it lies on.
struct LocationLine {
  unsigned location = 0;
  int line = 0;
};

struct FunctionRecord {
  std::string name;       // "f( int x )", qualified in C++
  int start_line = 0;     // file line of the body's first token
  unsigned first_location = 0;
  unsigned location_count = 0;
  int end_line = 0;
  std::vector<LocationLine> exits;
  std::vector<LocationLine> entries;
  std::string metrics_tail;  // " : METRICS ... +" when metrics are on, else empty
};

struct ConditionRecord {
  unsigned location = 0;
  int index = 0;  // the condition's number within its decision
};

struct DecisionRecord {
  unsigned location = 0;
  int line = 0;
  std::vector<ConditionRecord> conditions;
  std::optional<std::string> table;  // multiple-condition truth table text
  int next_condition_index = 0;
  // Not in the map: the decision's value is that of one condition (its
  // table is one condition wide), or that condition's inverted.
  bool one_condition = false;
  bool negated = false;
};

struct SwitchRecord {
  unsigned location = 0;
  int line = 0;
  std::vector<LocationLine> cases;  // the case labels, in order
  std::optional<LocationLine> end;  // the switch's end location, written last
};

struct FileRecords {
  std::string name;
  std::string marker_flags;  // gcc's line marker flags of a system header: " 3", " 3 4" (extern "C")
  std::vector<FunctionRecord> functions;
  std::vector<DecisionRecord> decisions;
  std::vector<SwitchRecord> switches;
  std::vector<LocationLine> statements;
  std::vector<LocationLine> catches;
};

// Where an input line (counted over the whole preprocessed input from 0)
// lies: file index and 1-based line within that file; -1, -1 when no
// directive record exists.
struct FilePosition {
  int file = -1;
  int line = -1;
};

// File names in order of first appearance (index 0: the original file) and
// the line-directive records that map input lines to file lines.
class FileTable {
 public:
  // Registers the original file as file 0 with a directive record
  // (input line 0, file 0, line 1). Called once, before lexing.
  void register_original(const std::string& name);
  // A line directive "# N \"name\"": the line after the directive, input line
  // `next_input_line`, is line `file_line` of `name`. Names compare exactly.
  // Returns the file's index.
  int add_directive(unsigned next_input_line, const std::string& name, int file_line,
                    const std::string& marker_flags = "");

  FilePosition position_of(unsigned input_line) const;
  // The records of the file that holds `input_line` (file 0's when no
  // directive record exists).
  FileRecords& records_at(unsigned input_line);

  std::size_t file_count() const { return files_.size(); }
  FileRecords& file(std::size_t index) { return files_[index]; }
  const FileRecords& file(std::size_t index) const { return files_[index]; }
  std::vector<FileRecords>& files() { return files_; }
  const std::vector<FileRecords>& files() const { return files_; }

 private:
  struct Directive {
    unsigned input_line;
    int file;
    int file_line;
  };
  int index_of(const std::string& name);

  std::vector<FileRecords> files_;
  std::vector<Directive> directives_;  // ascending input lines
};

// The coverage kinds of a map's "#coverages" line.
enum class MapCoverage { kNone = 0, kFunction = 1, kDecision = 2, kConditionDecision = 3, kMultipleCondition = 4 };

struct ModuleMap {
  std::string module_name;  // the original file argument as given
  long modification_time = -1;
  std::uint32_t original_checksum = 0;
  std::uint32_t source_checksum = 0;
  std::uint32_t token_checksum = 0;
  unsigned location_count = 0;
  int mcc_table_size = 0;
  std::string offset_variable;
  std::string language;  // "C" or "C++"
  std::optional<MapCoverage> coverage;  // no word: none
  // For a map that was read: the "#includes" names. For a map being written
  // the writer derives them from the file table and the filter.
  std::vector<std::string> includes;
  FileTable files;
  // The "#objects" section of class records (metrics flag) as raw
  // text: the lines after the header, each ending with "\n". Written after
  // the last file block when present; the metrics issue reads it in full.
  std::optional<std::string> objects;
};

}  // namespace spanlight
