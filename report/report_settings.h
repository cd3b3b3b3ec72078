// The report settings that spreport's command line sets and that loading
// and printing read, and the command line itself: options, file words,
// usage text and messages.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace spanlight {

// Coverage levels.
enum CoverageLevel : int {
  kNoCoverageLevel = 0,
  kFunctionLevel = 1,
  kStatementLevel = 2,
  kExecutionLevel = 3,
  kBranchLevel = 4,
  kConditionLevel = 5,
  kMultipleConditionLevel = 6,
};

// Display levels.
enum DisplayLevel : int { kShowApplication = 0, kShowModules = 1, kShowFunctions = 2, kShowLines = 3 };

// Sort keys: 1..4 coverage, 5..13 metrics (in column-bit order), 14 names.
enum SortKey : int {
  kNoSort = 0,
  kSortFunction = 1,
  kSortBranch = 2,
  kSortCondition = 3,
  kSortMultipleCondition = 4,
  kSortFirstMetric = 5,
  kSortLastMetric = 13,
  kSortAlpha = 14,
};

// Metric columns: bit i belongs to sort key 5 + i.
enum MetricColumn : unsigned {
  kUniqueOperators = 0x001,
  kUniqueOperands = 0x002,
  kTotalOperators = 0x004,
  kTotalOperands = 0x008,
  kVolume = 0x010,
  kLevel = 0x020,
  kEffort = 0x040,
  kCyclomatic = 0x080,
  kExtendedCyclomatic = 0x100,
  kAllMetricColumns = 0x1FF,
};

struct ReportSettings {
  int coverage_level = kBranchLevel;
  int display_level = kShowLines;
  bool uncovered_only = false;
  int name_width = 20;
  bool full_path_names = false;
  int sort_key = kNoSort;
  bool ascending = false;
  bool truncate_front = false;
  unsigned metric_columns = 0;
  bool all_metrics = false;
  bool object_view = false;
  int verbosity = 0;
  std::vector<std::string> master_maps;    // -mmps
  std::vector<std::string> results_files;  // -cvrs, -files
  std::string results_name;                // positional words
  std::string master_map_name;
  // Exports, written instead of the text report.
  std::string html_directory;  // -htmldir
  std::string lcov_file;       // -lcov
  std::string cobertura_file;  // -cobertura
  std::string json_file;       // -json

  bool list_mode() const { return !master_maps.empty() || !results_files.empty(); }
  bool exports() const {
    return !html_directory.empty() || !lcov_file.empty() || !cobertura_file.empty() || !json_file.empty();
  }
  // The columns to print: all nine with -stats.
  unsigned shown_metrics() const { return all_metrics ? unsigned{kAllMetricColumns} : metric_columns; }
};

// The usage text, to `out`: the first line alone, or all of it.
void print_usage(std::ostream& out, const std::string& program, bool full);

struct CommandLine {
  bool run = true;    // false: end now with `exit_code`
  int exit_code = 0;
};

// Reads `args` (args[0] the program name as typed) into `settings`;
// messages and usage go to `err`.
CommandLine parse_command_line(const std::vector<std::string>& args, ReportSettings& settings, std::ostream& err);

}  // namespace spanlight
