// instcc run in the test's process on a source held in memory, with the
// real front end, and the pieces of the map it writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "instcc_run.h"
#include "map_reader.h"
#include "front_end_parse.h"
#include "temp_dir.h"

namespace spanlight::testing {

struct InstccResult {
  int status = 0;
  std::string diagnostics;
  std::string map_text;
  std::string map_path;
};

// Runs instcc with `options` on `source` (already preprocessed) as x.c in
// `dir`; `filter` is the filter file's text.
inline InstccResult run_instcc_on(const TempDir& dir, const std::string& source,
                                  std::vector<std::string> options = {"-config:gcc12_c", "-met"},
                                  const std::string& filter = "", const std::string& map_name = "x.cwm") {
  dir.write("x.c", source);
  dir.write("x.i", source);
  dir.write("cw_filter", filter);
  std::vector<std::string> arguments{"instcc"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  for (const char* name : {"x.c", "x.i", "out.c"}) arguments.push_back(dir.file(name));
  arguments.push_back(dir.file(map_name));
  arguments.push_back(dir.file("cw_filter"));
  arguments.push_back("cov0123abc");
  std::ostringstream err;
  RunEnvironment environment;
  environment.diagnostics = &err;
  environment.type_names_file = dir.file("none.cwx");
  InstccResult result;
  result.status = run_instcc(
      arguments, front_end_parse(), environment);
  result.diagnostics = err.str();
  result.map_path = dir.file(map_name);
  result.map_text = TempDir::read(result.map_path);
  return result;
}

// The lines of `text` that begin with `prefix`.
inline std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  return lines;
}

// The text after the "#objects" line.
inline std::string objects_of(const std::string& map_text) {
  const std::size_t at = map_text.find("#objects\n");
  return at == std::string::npos ? std::string() : map_text.substr(at + 9);
}

}  // namespace spanlight::testing
