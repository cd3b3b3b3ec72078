// Runs instcc in the test's own process over a source held in memory: the
// files it reads and writes lie in `dir` (s.cpp, s.ii, s.inst.cpp, s.cwm).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "front_end_parse.h"
#include "instcc_run.h"
#include "temp_dir.h"

namespace spanlight::testing {

struct InstccStatus {
  int status;
  std::string diagnostics;
};

inline InstccStatus instcc_in_process(const TempDir& dir, const std::string& source, const std::string& configuration,
                                      const std::vector<std::string>& options = {}) {
  std::vector<std::string> arguments{"instcc", "-config:" + configuration};
  arguments.insert(arguments.end(), options.begin(), options.end());
  for (const std::string& a : {dir.write("s.cpp", source), dir.write("s.ii", source), dir.file("s.inst.cpp"),
                               dir.file("s.cwm"), dir.file("no-filter"), std::string("cov0V")})
    arguments.push_back(a);
  std::ostringstream diagnostics;
  RunEnvironment environment;
  environment.diagnostics = &diagnostics;
  environment.install_memory_handler = false;
  const int status = run_instcc(arguments, front_end_parse(), environment);
  return {status, diagnostics.str()};
}

}  // namespace spanlight::testing
