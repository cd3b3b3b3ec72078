/*
 * Builds the ExportView that every writer reads. gather_export_view walks the modules, and then
 * each module's functions, in the -sort/-order order. It turns each function into a FunctionView
 * with one LocationView per non-empty line node, and under -uncov it drops fully covered
 * functions. Only after all modules are stored does add_files group the functions and locations by
 * file and line, keeping pointers into those lists, and record the first missed line.
 */
#include "export_view.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "child_order.h"
#include "coverage_figure.h"
#include "support/pathname.h"

namespace spanlight {
namespace {

// Only regular files count, so a directory with the same name is passed over.
bool is_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Tally tally(std::uint32_t covered, std::uint32_t total) { return Tally{covered, total}; }

// True and false counts added together: a decision taken 3 times one way and 5 the other was
// evaluated 8 times.
std::uint64_t decision_executions(const LineNode& node) { return node.entries[0].count + node.entries[1].count; }

LocationView location_view(const LineNode& node, int level, const Measures& measures) {
  LocationView view;
  view.node = &node;
  view.missed = location_missed(node, level);
  view.executions = node.line_kind() == LineNode::Kind::kDecision ? decision_executions(node) : node.entries[0].count;
  view.branches = branch_items(node, measures);
  return view;
}

FunctionView function_view(const Function& function, int level, const Measures& measures) {
  FunctionView view;
  view.function = &function;
  view.file = function.file_name;
  view.missed = function_missed(function, level);
  // Below branch level the report shows no locations; statements are line
  // data whatever the level.
  if (level < kStatementLevel) return view;
  for (const auto& node : function.lines) {
    if (node->line_kind() == LineNode::Kind::kEmpty) continue;
    view.locations.push_back(location_view(*node, level, measures));
  }
  return view;
}

// The module's files (its own first) with the lines of its functions.
void add_files(ModuleView& module, const SourceLocator& sources, int level) {
  std::map<std::string, std::size_t> index;
  auto file_of = [&](const std::string& name) -> FileView& {
    // index maps a file name to its position in module.files; a name seen for the first time
    // appends a FileView with its located path.
    auto [it, added] = index.emplace(name, module.files.size());
    if (added) {
      module.files.push_back(FileView{});
      module.files.back().name = name;
      module.files.back().path = sources.locate(name);
    }
    return module.files[it->second];
  };
  // Done before the loop, so the module's own file is index 0 even when none of its functions lie
  // in it.
  file_of(module.module->name);
  for (const FunctionView& function : module.functions) {
    FileView& file = file_of(function.file.empty() ? module.module->name : function.file);
    file.functions.push_back(&function);
    // Only functions with a function total, and only at function level or above, mark their first
    // line. That line keeps the largest entry count among the functions starting there.
    if (function.function->function_total > 0 && level >= kFunctionLevel) {
      LineView& line = file.lines[function.function->line];
      line.entry_of = &function;
      line.count = std::max(line.count, function.function->entry_count);
      // Below function level a function's locations tell what was missed.
      if (!function.function->entered && level == kFunctionLevel) line.missed = true;
    }
    for (const LocationView& location : function.locations) {
      LineView& line = file.lines[location.node->line];
      line.locations.push_back(&location);
      // A line shared by several locations keeps the highest count, and one missed location marks
      // the whole line.
      line.count = std::max(line.count, location.executions);
      if (location.missed) line.missed = true;
    }
  }
  // Files are scanned in index order and lines in ascending key order. The outer condition stops
  // once a missed line is found.
  for (std::size_t f = 0; f < module.files.size() && module.first_missed_file < 0; f++) {
    for (const auto& [number, line] : module.files[f].lines) {
      if (!line.missed) continue;
      module.first_missed_file = static_cast<int>(f);
      module.first_missed_line = number;
      break;
    }
  }
}

}  // namespace

const MetricField kMetricFields[9] = {
    {"unique_operators", "Unique Operators", true, [](const FunctionMetrics& m) { return double(m.unique_operators); }},
    {"unique_operands", "Unique Operands", true, [](const FunctionMetrics& m) { return double(m.unique_operands); }},
    {"total_operators", "Total Operators", true, [](const FunctionMetrics& m) { return double(m.total_operators); }},
    {"total_operands", "Total Operands", true, [](const FunctionMetrics& m) { return double(m.total_operands); }},
    {"volume", "Volume", false, [](const FunctionMetrics& m) { return m.volume; }},
    {"level", "Level", false, [](const FunctionMetrics& m) { return m.level; }},
    {"effort", "Effort", false, [](const FunctionMetrics& m) { return m.effort; }},
    {"cyclomatic", "Cyclomatic Complexity", true, [](const FunctionMetrics& m) { return double(m.cyclomatic); }},
    {"extended_cyclomatic", "Extended Cyclomatic Complexity", true,
     [](const FunctionMetrics& m) { return double(m.extended_cyclomatic); }},
};

void LineTally::add(const LocationView& location) {
  // count is the most any one location was reached, while items sum over all locations. Two
  // decisions reached 4 and 9 times, with two outcomes each, give count 9 and items 4.
  count = std::max(count, location.executions);
  for (const BranchItem& item : location.branches) {
    ++items;
    if (item.hit) ++items_hit;
  }
}

std::string markup_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c; break;
    }
  }
  return out;
}

Measures Measures::of(const Application& application, int level) {
  const unsigned data = application.data_flags;
  Measures m;
  // A measure needs both the level and the data: at condition level with no condition data,
  // condition stays false while branch still follows its own flag.
  m.function = level >= kFunctionLevel && (data & kFunctionData);
  m.branch = level >= kBranchLevel && (data & kBranchData);
  m.condition = level >= kConditionLevel && (data & kConditionData);
  m.multiple = level >= kMultipleConditionLevel && (data & kMultipleConditionData);
  return m;
}

Summary Summary::of(const Node& node) {
  const Counters& c = node.counters;
  Summary s;
  s.function = tally(node.function_covered, node.function_total);
  s.branch = tally(c.branch_covered, c.branch_total);
  s.condition = tally(c.cd_covered, c.cd_total);
  s.multiple = tally(c.mcc_covered, c.mcc_total);
  return s;
}

std::string DiskSourceLocator::locate(const std::string& name) const {
  if (name.empty()) return {};
  // A name starting with a separator is used only if that file exists; the directories are not
  // searched for it.
  if (path::is_separator(name[0])) return is_file(name) ? name : std::string();
  // Absolute, so that the exports can be read from anywhere.
  if (is_file(name)) {
    // getcwd with a null buffer allocates the name, which is freed below; if the call fails, the
    // relative name is returned as it is.
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return name;
    std::string absolute = path::join(cwd, name);
    std::free(cwd);
    return absolute;
  }
  for (const std::string& directory : directories_) {
    const std::string joined = path::join(directory, name);
    if (is_file(joined)) return joined;
  }
  return {};
}

std::vector<std::string> master_map_directories(const ResultsModel& model) {
  std::vector<std::string> directories;
  for (const auto& map : model.maps()) {
    std::string directory(path::directory(map->path));
    if (directory.empty()) continue;
    if (std::find(directories.begin(), directories.end(), directory) == directories.end())
      directories.push_back(directory);
  }
  return directories;
}

std::vector<BranchItem> branch_items(const LineNode& node, const Measures& measures) {
  std::vector<BranchItem> items;
  if (!measures.branch) return items;
  switch (node.line_kind()) {
    case LineNode::Kind::kCase:
    case LineNode::Kind::kCatch:
      items.push_back(BranchItem{node.entries[0].count, node.entries[0].hit, true});
      break;
    case LineNode::Kind::kDecision: {
      // reached depends only on the first two entries, and every item of the decision shares it.
      const bool reached = decision_executions(node) > 0;
      const std::size_t end = measures.condition ? node.entries.size() : 2;
      for (std::size_t i = 0; i < end; i++)
        items.push_back(BranchItem{node.entries[i].count, node.entries[i].hit, reached});
      break;
    }
    default:
      break;
  }
  return items;
}

ExportView gather_export_view(const Application& application, int level, const ReportSettings& settings,
                              const SourceLocator& sources) {
  ExportView view;
  view.application = &application;
  view.level = level;
  view.measures = Measures::of(application, level);
  view.summary = Summary::of(application);
  view.uncovered_only = settings.uncovered_only;
  view.metrics = (application.data_flags & kClassInformation) != 0;

  std::vector<const Node*> modules;
  for (const auto& m : application.modules) modules.push_back(m.get());
  for (const Node* node : ordered(modules, settings.sort_key, settings.ascending)) {
    const Module& module = static_cast<const Module&>(*node);
    ModuleView mv;
    mv.module = &module;
    mv.summary = Summary::of(module);
    std::vector<const Node*> functions;
    for (const auto& f : module.functions) functions.push_back(f.get());
    for (const Node* f : ordered(functions, settings.sort_key, settings.ascending)) {
      const Function& function = static_cast<const Function&>(*f);
      FunctionView fv = function_view(function, level, view.measures);
      // Under -uncov a fully covered function is dropped, but its module is kept even when no
      // functions remain.
      if (settings.uncovered_only && !fv.missed) continue;
      mv.functions.push_back(std::move(fv));
    }
    view.modules.push_back(std::move(mv));
  }
  // The files point into the function lists, which are final now.
  for (ModuleView& mv : view.modules) add_files(mv, sources, level);
  return view;
}

}  // namespace spanlight
