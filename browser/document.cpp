/*
 * Opens a results file into a Document and merges further results files into it. Opening locates
 * and checks the file and classifies it. Binary coverage results also need a master map, taken
 * from the file itself when none is given. The results are then loaded into a fresh model, and
 * functions are indexed by their position. Merging rebuilds a whole new model from the base file
 * and every merged file, and swaps it in only on success. Each failure is turned into an Outcome
 * text through the two reason tables.
 */
#include "document.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "master_map.h"
#include "results_kind.h"
#include "results_loader.h"
#include "support/pathname.h"

namespace spanlight::browser {
namespace {

bool exists(const std::string& path) {
  std::error_code failed;
  // An empty path is rejected, and the error code keeps a missing or inaccessible path from
  // throwing, so it just reads as false.
  return !path.empty() && std::filesystem::is_regular_file(path, failed);
}

bool readable(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

std::string master_map_question(const std::string& name) {
  return "Master map file " + name + " does not exist:\nspecify another one?";
}

}  // namespace

// Maps a nonzero loader result to the reason shown in the mismatch question. Code 4 and unknown
// codes give null, which makes open report a plain load failure instead of asking for another map.
const char* mismatch_reason(int code) {
  switch (code) {
    case 1: return "time stamp mismatch";
    case 2: return "could not find master map file";
    case 3: return "could not find results file";
    case 5: return "corrupted master map file";
    default: return nullptr;
  }
}

// Codes 4 and 5 give the same text. Unknown codes give null, which the merge lambda would
// concatenate, so merge passes only 1, 2 or 3.
const char* merge_reason(int code) {
  switch (code) {
    case 1: return "no data was loaded";
    case 2: return "could not find master map file";
    case 3: return "could not find results file";
    case 4:
    case 5: return "corrupted master map file";
    default: return nullptr;
  }
}

std::unique_ptr<Document> Document::open(const std::string& results_path, const std::string& master_map,
                                         Outcome& outcome) {
  const std::string located = locate_results_file(results_path);
  if (!readable(located) || !exists(located)) {
    outcome = Outcome::error("Could not open results file " + results_path);
    return nullptr;
  }
  const ResultsKind kind = results_kind(located);
  // A file of no known results kind, or of another analysis, is reported as corrupted rather than
  // unreadable.
  if (!is_results_kind(kind) || is_other_analysis(kind)) {
    outcome = Outcome::error("Results file " + results_path + " is corrupted");
    return nullptr;
  }
  std::string map_path = master_map;
  // Only binary coverage results need a master map; for other kinds map_path stays as the caller
  // gave it, possibly empty.
  if (kind == ResultsKind::kBinaryCoverage) {
    // A file naming no map yields an empty path, which exists() rejects, so the user is asked with
    // an empty file name in the question.
    if (map_path.empty()) map_path = master_map_of_results(located).value_or("");
    if (!exists(map_path)) {
      outcome = Outcome::ask_master_map(master_map_question(map_path));
      return nullptr;
    }
  }
  std::unique_ptr<Document> document(new Document);
  document->model_ = std::make_unique<ResultsModel>(std::cerr);
  document->results_path_ = results_path;
  document->master_map_ = map_path;
  const int loaded = load_results(*document->model_, located, map_path);
  // A zero result that still left no application counts as a failure too.
  if (loaded != 0 || !document->model_->application()) {
    if (const char* reason = mismatch_reason(loaded)) {
      outcome = Outcome::ask_master_map("Results file " + results_path + "\nand master map file " + map_path +
                                        "\ndo not match: " + reason + ":\nspecify another one?");
    } else {
      outcome = Outcome::error("Unexpectedly failed to load results file\n" + results_path);
    }
    return nullptr;
  }
  document->index_functions();
  outcome = Outcome::done();
  return document;
}

Outcome Document::merge(const std::string& results_path) {
  auto failed = [&](int code) {
    return Outcome::error("Could not merge results file\n" + results_path + ":\n" + merge_reason(code));
  };
  const std::string located = locate_results_file(results_path);
  if (!exists(located) || !readable(located)) return failed(3);
  // Anything other than binary coverage is refused with code 1, "no data was loaded".
  if (results_kind(located) != ResultsKind::kBinaryCoverage) return failed(1);

  auto fresh = std::make_unique<ResultsModel>(std::cerr);
  // The base file is reloaded with the stored map; if that fails the merge reports code 2, "could
  // not find master map file".
  if (load_results(*fresh, locate_results_file(results_path_), master_map_) != 0) return failed(2);
  // The earlier merged files plus the new one are applied in order onto the fresh model, so the
  // merge history is replayed every time.
  std::vector<std::string> files = merged_;
  files.push_back(results_path);
  for (const std::string& file : files) {
    const int applied = apply_results_file(*fresh, locate_results_file(file));
    // An unmatched file maps to code 1, and any other result that is not kResultsApplied maps to
    // code 3.
    if (applied != kResultsApplied) return failed(applied == kResultsUnmatched ? 1 : 3);
  }
  // The application is renamed after all files, e.g. base a and merged b and c give "a, b, c".
  std::string names(path::base_name(results_path_));
  for (const std::string& file : files) names += ", " + std::string(path::base_name(file));
  fresh->application()->name = names;
  // The model and merged_ are replaced only here, after every file applied, so an early return
  // leaves the document unchanged.
  model_ = std::move(fresh);
  merged_ = std::move(files);
  // places_ is keyed by Function pointers of the replaced model, so it must be rebuilt against the
  // new one.
  index_functions();
  return Outcome::done();
}

std::string Document::name() const { return std::string(path::base_name(results_path_)); }

// A function not in the index, such as one from another model, gives (-1, -1).
std::pair<int, int> Document::place_of(const Function* function) const {
  const auto it = places_.find(function);
  return it == places_.end() ? std::make_pair(-1, -1) : it->second;
}

const std::string* Document::relocated_source(const std::string& module_name) const {
  const auto it = moved_sources_.find(module_name);
  return it == moved_sources_.end() ? nullptr : &it->second;
}

// Records each function's (module index, function index) in the model's stored order, the numbers
// the page uses to address it.
void Document::index_functions() {
  places_.clear();
  const auto& modules = model_->application()->modules;
  for (std::size_t m = 0; m < modules.size(); m++) {
    const auto& functions = modules[m]->functions;
    for (std::size_t f = 0; f < functions.size(); f++)
      places_[functions[f].get()] = {static_cast<int>(m), static_cast<int>(f)};
  }
}

}  // namespace spanlight::browser
