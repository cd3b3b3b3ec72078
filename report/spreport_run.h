// One run of spreport: read the command line, load the results (one file
// with its master map, or the -mmps/-cvrs lists), lower the coverage level
// to the data present, print the report. main() only hands over its
// arguments and streams.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "results_tree.h"

namespace spanlight {

// The level checked against the data that `application` carries, each
// missing kind lowering it with its warning on `err`; nothing when
// statement coverage was asked for and there is none ("Error: ..."), which
// ends the program with exit code 0.
std::optional<int> level_for_data(const Application& application, int level, std::ostream& err);

// The results file name of a single-file run: ".cvr" appended unless the
// name already ends in that extension.
std::string results_file_name(const std::string& name);

// The whole run; returns the exit code (0 or -1).
int run_spreport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace spanlight
