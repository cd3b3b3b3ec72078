// Loading results files into the results model: finding a results file
// (as named, else below CW_RESDIR), the master map it names, applying its
// keys to the nodes of the master map whose time stamp it carries, and the
// two ways of loading: one results file with its master map, or lists of
// master maps and results files that add up in one model.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results_model.h"

namespace spanlight {

// ProcessResFile results.
enum ResultsApply : int {
  kResultsApplied = 0,     // some data matched
  kResultsUnmatched = 1,   // no key matched a loaded master map
  kResultsUnreadable = 3,  // the file could not be opened, or its data ran past the map
};

// The name as given when that file exists, else joined to CW_RESDIR when
// that is set and the file is there; else the name as given.
std::string locate_results_file(const std::string& name);

// The master map named by the first string key among the file's first ten
// keys; nothing when there is none or the file cannot be read.
std::optional<std::string> master_map_of_results(const std::string& results_path);

// ProcessResFile: applies the keys of a binary results file to the loaded
// master maps, then recalculates the model.
int apply_results_file(ResultsModel& model, const std::string& results_path);

// LoadRes: a new application named after the results file, its master map
// (`master_map`, or else the one the results file names), then its keys.
// Returns 0 when loaded, else the failing step's result.
int load_results(ResultsModel& model, const std::string& results_path, const std::string& master_map);

// Loading by lists (-mmps, -cvrs): every master map, then every results
// file with the master map it names. Skipped files print their messages.
// False when the model could not be set up.
bool load_result_lists(ResultsModel& model, const std::vector<std::string>& master_maps,
                       const std::vector<std::string>& results_files);

}  // namespace spanlight
