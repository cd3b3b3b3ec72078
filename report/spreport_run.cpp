/*
 * Runs one report: parse the command line, load the results (one named file, or the lists in list
 * mode), lower the requested coverage level to the data the loaded application carries, then
 * either write exports or print the report. The level can only be checked after loading, because
 * the application's data flags come from the results. Any failure to parse, load or export ends
 * the run early with that step's exit code.
 */
#include "spreport_run.h"

#include <strings.h>

#include <ostream>

#include "exports.h"
#include "report_printer.h"
#include "report_settings.h"
#include "results_loader.h"
#include "results_model.h"
#include "support/pathname.h"

namespace spanlight {

// Each check sees the level left by the checks before it, so one request can be lowered several
// times in turn, with one warning per missing kind.
std::optional<int> level_for_data(const Application& application, int level, std::ostream& err) {
  const unsigned data = application.data_flags;
  if (level == kMultipleConditionLevel && !(data & kMultipleConditionData)) {
    err << "Warning: No MCC data present.\n";
    level = kConditionLevel;
  }
  if (level >= kConditionLevel && !(data & kConditionData)) {
    err << "Warning: No CDC data present.\n";
    level = kBranchLevel;
  }
  if (level >= kBranchLevel && !(data & kBranchData)) {
    err << "Warning: No Branch coverage data present.\n";
    level = kExecutionLevel;
  }
  if (level == kStatementLevel && !(data & kStatementData)) {
    err << "Error: No statement coverage data present.\n";
    return std::nullopt;
  }
  if (level >= kFunctionLevel && !(data & kFunctionData)) {
    err << (application.is_java() ? "Warning: No Method coverage data present.\n"
                                  : "Warning: No Function coverage data present.\n");
    level = kNoCoverageLevel;
  }
  return level;
}

// For example, "run.CVR" is returned unchanged and "run" becomes "run.cvr".
std::string results_file_name(const std::string& name) {
  // Compared as the Windows file system compares names.
  if (strcasecmp(std::string(path::extension(name)).c_str(), "cvr") == 0) return name;
  return name + ".cvr";
}

int run_spreport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ReportSettings settings;
  const CommandLine command = parse_command_line(args, settings, err);
  if (!command.run) return command.exit_code;
  if (settings.verbosity > 0) err << "Loading results '" << settings.results_name << "'...\n";

  ResultsModel model(err);
  bool loaded = false;
  // Stays a single space until list mode replaces it with the application's name below.
  std::string title_name = " ";
  if (settings.list_mode()) {
    loaded = load_result_lists(model, settings.master_maps, settings.results_files);
  } else {
    title_name = results_file_name(settings.results_name);
    err << "Building report.....\n";
    // load_results reports success with 0.
    loaded = load_results(model, title_name, settings.master_map_name) == 0;
  }
  if (!loaded) {
    err << "spreport: could not load coverage results.\n";
    return -1;
  }
  const Application* application = model.application();
  if (!application) {
    err << "No results loaded.\n";
    // Loaded results with no application are not an error, so the exit code is 0.
    return 0;
  }
  // Results from lists: the title names the files, as the application does.
  if (settings.list_mode()) title_name = application->name;
  const std::optional<int> level = level_for_data(*application, settings.coverage_level, err);
  if (!level) return 0;
  if (settings.exports()) {
    // An empty error string means every export was written.
    const std::string errors = write_exports(model, *level, settings);
    if (errors.empty()) return 0;
    for (std::size_t at = 0; at < errors.size();) {
      const std::size_t end = errors.find('\n', at);
      err << "spreport: " << errors.substr(at, end - at) << '\n';
      at = end + 1;
    }
    return -1;
  }
  // Uses the lowered level, not the one asked for on the command line.
  ReportPrinter(settings, *level, out, err).print(application, title_name);
  return 0;
}

}  // namespace spanlight
