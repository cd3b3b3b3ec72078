/*
 * Loads coverage results into a ResultsModel. load_results handles one results file: it locates
 * the file as named or under CW_RESDIR and tells its kind. Java results go to their own loader and
 * other kinds are refused. Otherwise it loads the master map that was given, or the one named by a
 * string key near the file's start, and then apply_results_file walks the file's keys. Time stamp
 * keys select the loaded master map that the data keys that follow refer to, and each data key is
 * recorded by its location in that map's table. load_result_lists loads every listed master map
 * into one application before any results file, so the results files add up in one model.
 */
#include "results_loader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <sys/stat.h>

#include "java_results.h"
#include "master_map.h"
#include "observations.h"
#include "results_file.h"
#include "results_kind.h"
#include "support/pathname.h"

namespace spanlight {
namespace {

// Any successful stat counts, so a directory of that name also passes as existing.
bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string base_name_of(const std::string& path) { return std::string(path::base_name(path)); }

// Kinds that a loader of coverage cannot take: told apart so that the
// message says what the file is.
bool reject_kind(ResultsModel& model, const std::string& path, ResultsKind kind) {
  if (is_other_analysis(kind)) {
    model.diagnostics() << "spreport: '" << path
                        << "' holds results of another analysis kind, not coverage results.\n";
    return true;
  }
  if (!is_results_kind(kind)) {
    model.diagnostics() << "spreport: '" << path << "' is not a coverage results file.\n";
    return true;
  }
  return false;
}

// A results file that cannot be read: the system's reason comes first, so
// that the messages about what could not be loaded have their cause.
void tell_unreadable(ResultsModel& model, const std::string& results_path) {
  std::ifstream in(locate_results_file(results_path), std::ios::binary);
  // Only a failed open prints; the callers go on regardless and report their own later failures
  // after this reason.
  if (!in) model.diagnostics() << results_path << ": " << std::strerror(errno) << "\n";
}

}  // namespace

// Example: "a.res" missing from the current directory, CW_RESDIR set to "/r" and "/r/a.res"
// present gives "/r/a.res". When neither exists, the name comes back unchanged, so the later open
// fails and reports the name as given.
std::string locate_results_file(const std::string& name) {
  if (file_exists(name)) return name;
  if (const char* dir = std::getenv("CW_RESDIR")) {
    const std::string joined = path::join(dir, name);
    if (file_exists(joined)) return joined;
  }
  return name;
}

std::optional<std::string> master_map_of_results(const std::string& results_path) {
  std::ifstream in(locate_results_file(results_path), std::ios::binary);
  if (!in) return std::nullopt;
  // The reader's diagnostics go to a discarded stream, so peeking at a file prints nothing.
  std::ostringstream quiet;
  ResultsReader reader(in, quiet);
  // Only the first ten keys are read; a string key after them is never seen and the result is
  // nothing.
  for (int keys = 0; keys < 10; keys++) {
    const std::optional<ResultKey> key = reader.read_key();
    if (!key) break;
    if (key->kind == kStringKey) return key->text;
  }
  return std::nullopt;
}

int apply_results_file(ResultsModel& model, const std::string& results_path) {
  std::ostream& diagnostics = model.diagnostics();
  const std::string path = locate_results_file(results_path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    diagnostics << "'" << results_path << "':" << std::strerror(errno) << "\n";
    return kResultsUnreadable;
  }
  Application* application = model.application();
  // Stacking conditions happens only when the application carries the multiple-condition data
  // flag; without an application there is none.
  const bool stack_conditions = application && (application->data_flags & kMultipleConditionData);
  ResultsReader reader(in, diagnostics);
  ConditionStack stack;
  MasterMapEntry* current = nullptr;
  // Empty at first, so the first time stamp always looks up its map. A repeated stamp skips the
  // linear find_map.
  std::optional<std::uint32_t> current_stamp;
  unsigned applied = 0;
  int result = kResultsApplied;
  while (const std::optional<ResultKey> key = reader.read_key()) {
    if (key->kind == kModeKey) continue;  // the reader follows the mode
    if (key->kind == kTimeStampKey) {
      if (current_stamp != key->number) {
        current_stamp = key->number;
        current = model.find_map(key->number);
      }
      continue;
    }
    if (!current) continue;
    if (key->kind == kRunKey) {
      if (application) application->run_count++;
      continue;
    }
    if (!key->is_data()) continue;
    const std::uint32_t location = key->location();
    // A location beyond the current map stops the whole file. Keys applied before it stay
    // recorded, and the model is still recalculated below.
    if (location >= current->count) {
      diagnostics << "** Error: data does not match map files.  Remaining data ignored.\n";
      result = kResultsUnreadable;
      break;
    }
    ++applied;
    // Mode 2 keys carry totals; a mode 1 key is one evaluation.
    const std::uint64_t trues = key->has_totals ? key->trues : 1;
    // With totals, evaluations 10 and trues 4 give trues 4 and falses 6; a key without totals
    // counts 1 each way.
    const std::uint64_t falses = key->has_totals && key->evaluations > key->trues ? key->evaluations - key->trues : 1;
    // Kind 7 keys go to record_function_entry with the evaluation total, or 1. Other data keys
    // record outcomes, and a kBoth key records its false count and then its true count.
    if (key->kind == 7) record_function_entry(*current, location, diagnostics, key->has_totals ? key->evaluations : 1);
    else {
      if (key->outcome == Outcome::kFalse || key->outcome == Outcome::kBoth)
        record_outcome(*current, key->kind, false, location, diagnostics, falses);
      if (key->outcome == Outcome::kTrue || key->outcome == Outcome::kBoth)
        record_outcome(*current, key->kind, true, location, diagnostics, trues);
    }
    // Outside mode 2, with stacking on, kind 5 keys push their location and outcome onto the stack
    // and kind 4 keys pop it. Mode 2 keys may instead carry a finished table, whose rows are
    // copied out as text and recorded at once.
    if (reader.mode() != 2) {
      if (stack_conditions && key->kind == 5) stack.push(*current, location, key->outcome == Outcome::kTrue, diagnostics);
      if (stack_conditions && key->kind == 4) stack.pop_decision();
    } else if (key->table) {
      std::vector<std::string> rows;
      rows.reserve(key->table->rows);
      for (unsigned r = 0; r < key->table->rows; r++) rows.push_back(key->table->row_text(r));
      record_rows(*current, location, rows);
    }
  }
  // Runs on the error path too, so counters include whatever was applied before a mismatch.
  if (application) application->recalculate();
  if (result != kResultsApplied) return result;
  // applied counts only data keys under a known map, so a file whose stamps match no loaded map
  // ends here.
  if (applied == 0) {
    diagnostics << "No matching data found for results " << results_path << ".\n";
    return kResultsUnmatched;
  }
  return kResultsApplied;
}

int load_results(ResultsModel& model, const std::string& results_path, const std::string& master_map) {
  // Placed first so the system's reason comes before the messages of the steps that fail after it.
  tell_unreadable(model, results_path);
  const std::string located = locate_results_file(results_path);
  // A missing file is taken as binary coverage. Without a given master map, it then fails at
  // finding the map name; with one, the map loads and the open in apply_results_file reports the
  // error.
  const ResultsKind kind = file_exists(located) ? results_kind(located) : ResultsKind::kBinaryCoverage;
  if (kind == ResultsKind::kJavaCoverage) {
    // Java results name their maps themselves.
    model.create_application(base_name_of(results_path));
    return load_java_results(model, located);
  }
  // Refused before the application is created, so an existing tree is kept.
  if (reject_kind(model, results_path, kind)) return kMapUndetermined;

  // Replaces any earlier application tree with a new, empty one.
  model.create_application(base_name_of(results_path));
  std::string map_path = master_map;
  if (map_path.empty()) {
    const std::optional<std::string> named = master_map_of_results(results_path);
    if (!named) {
      model.diagnostics() << "Could not determine mmp file from results file " << results_path << "\n";
      return kMapUndetermined;
    }
    map_path = *named;
  }
  const int loaded = load_master_map(model, map_path);
  if (loaded != kMapLoaded) {
    // kMapAlreadyLoaded returns silently with its own code, not 0.
    if (loaded != kMapAlreadyLoaded) model.diagnostics() << "Could not load " << map_path << ".\n";
    return loaded;
  }
  return apply_results_file(model, results_path);
}

bool load_result_lists(ResultsModel& model, const std::vector<std::string>& master_maps,
                       const std::vector<std::string>& results_files) {
  // One application for all files, renamed at the end after the results files.
  Application& application = model.create_application(" ");
  for (const std::string& map_path : master_maps) {
    const int loaded = load_master_map(model, map_path);
    if (loaded == kMapAlreadyLoaded) {
      model.diagnostics() << "Could not load " << map_path << ". Already loaded.\n";
    } else if (loaded != kMapLoaded) {
      model.diagnostics() << "Could not load " << map_path << ".\n";
    }
  }
  std::string names;
  for (const std::string& results_path : results_files) {
    if (!names.empty()) names += ", ";
    names += base_name_of(results_path);
    tell_unreadable(model, results_path);
    // Unlike load_results, there is no existence check here; the located path goes straight to
    // results_kind.
    const ResultsKind kind = results_kind(locate_results_file(results_path));
    if (kind == ResultsKind::kJavaCoverage) {
      if (load_java_results(model, locate_results_file(results_path)) != 0)
        model.diagnostics() << "Could not load data from " << results_path << "\n";
      continue;
    }
    if (reject_kind(model, results_path, kind)) continue;
    // A file without a map name is still applied below, against whatever maps are loaded.
    const std::optional<std::string> map_path = master_map_of_results(results_path);
    if (!map_path) {
      // Its data may still belong to a master map given with -mmps.
      model.diagnostics() << "Could not determine mmp from " << results_path << "\n";
    } else {
      const int loaded = load_master_map(model, *map_path);
      // Lists may share a master map, so an already loaded one is accepted.
      if (loaded != kMapLoaded && loaded != kMapAlreadyLoaded) {
        model.diagnostics() << "Could not load data from " << results_path << "\n";
        continue;
      }
    }
    if (apply_results_file(model, results_path) != kResultsApplied)
      model.diagnostics() << "Could not load data from " << results_path << "\n";
  }
  // With results files "x/a.res" and "b.res" the name becomes "a.res, b.res"; with none it stays "
  // ". Nothing above returns false.
  if (!names.empty()) application.name = names;
  application.recalculate();
  return true;
}

}  // namespace spanlight
