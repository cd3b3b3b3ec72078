// What the exports (HTML pages, lcov, Cobertura, JSON) show of a loaded
// results model: the measures that the coverage level selects from the
// data present, the modules with their functions (only the ones not fully
// covered with -uncov), each function's locations with their outcomes and
// counts, and the source files the functions lie in with the lines that
// hold probes. Gathered once; every writer reads the same view, so that the
// formats agree with each other and with the text report.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report_settings.h"
#include "results_model.h"

namespace spanlight {

// The measures an export carries: those the application has data for, up
// to the coverage level.
struct Measures {
  bool function = false;
  bool branch = false;
  bool condition = false;  // condition/decision
  bool multiple = false;   // multiple condition

  static Measures of(const Application& application, int level);
};

struct Tally {
  std::uint32_t covered = 0;
  std::uint32_t total = 0;
};

// The four measures of a node, from its counters.
struct Summary {
  Tally function;
  Tally branch;
  Tally condition;
  Tally multiple;

  static Summary of(const Node& node);
};

// One outcome that coverage tools call a branch: a decision's true or
// false outcome, a condition's (with condition/decision coverage), a case
// label or a catch.
struct BranchItem {
  std::uint64_t count = 0;
  bool hit = false;
  // False when the location around it was never reached (lcov's "-").
  bool reached = false;
};

// A location of a function as the exports show it.
struct LocationView {
  const LineNode* node = nullptr;
  bool missed = false;  // not fully covered at the level
  // How often control reached the location: a decision's evaluations, a
  // case's, catch's or statement's count.
  std::uint64_t executions = 0;
  std::vector<BranchItem> branches;  // by the measures: see branch_items()
};

struct FunctionView {
  const Function* function = nullptr;
  std::string file;  // the map's name of the file that holds it
  bool missed = false;
  std::vector<LocationView> locations;  // in the function's stored order
};

// One line of a source file that holds probes.
struct LineView {
  std::uint64_t count = 0;  // the most often reached probe of the line
  bool missed = false;      // a location on it is not fully covered
  std::vector<const LocationView*> locations;
  const FunctionView* entry_of = nullptr;  // a function that begins on it
};

struct FileView {
  std::string name;  // as the map names it
  std::string path;  // where the source was found; empty when nowhere
  std::vector<const FunctionView*> functions;
  std::map<int, LineView> lines;
};

struct ModuleView {
  const Module* module = nullptr;
  Summary summary;
  std::vector<FunctionView> functions;
  std::vector<FileView> files;  // the module's own file first
  // The first missed line (file index into `files` and line), or none.
  int first_missed_file = -1;
  int first_missed_line = 0;
};

// The nine static metrics as the exports name them, in the report's
// column order.
struct MetricField {
  const char* key;    // JSON field name
  const char* title;  // column heading
  bool integer;
  double (*value)(const FunctionMetrics&);
};
extern const MetricField kMetricFields[9];

// The line tally of a set of locations: how often the most reached was
// reached, and their branch items.
struct LineTally {
  std::uint64_t count = 0;
  std::uint32_t items = 0;
  std::uint32_t items_hit = 0;

  void add(const LocationView& location);
};

// XML and HTML text: &, <, >, " and ' as entities.
std::string markup_escape(std::string_view text);

struct ExportView {
  const Application* application = nullptr;
  std::int64_t build_time = 0;  // the latest master map's time stamp
  int level = 0;
  Measures measures;
  Summary summary;
  bool uncovered_only = false;
  bool metrics = false;  // the application's functions carry static metrics
  std::vector<ModuleView> modules;
};

// Where a source file named in a map lies: the name itself (absolute, or
// from the current directory), else below the directories of the loaded
// master maps. Empty when it is nowhere.
class SourceLocator {
 public:
  virtual ~SourceLocator() = default;
  virtual std::string locate(const std::string& name) const = 0;
};

// The locator on the file system, trying `directories` in order after the
// name itself.
class DiskSourceLocator : public SourceLocator {
 public:
  explicit DiskSourceLocator(std::vector<std::string> directories) : directories_(std::move(directories)) {}
  std::string locate(const std::string& name) const override;

 private:
  std::vector<std::string> directories_;
};

// The directories of the model's master maps, in load order, without
// repeats.
std::vector<std::string> master_map_directories(const ResultsModel& model);

// The branch items of a location for the measures: a decision's two
// outcomes, then (condition/decision) each condition's true and false; a
// case or catch its one entry; none for a statement.
std::vector<BranchItem> branch_items(const LineNode& node, const Measures& measures);

// The view of `application` at `level` (already lowered to the data
// present), with -uncov and the module order of -sort/-order from
// `settings`.
ExportView gather_export_view(const Application& application, int level, const ReportSettings& settings,
                              const SourceLocator& sources);

}  // namespace spanlight
