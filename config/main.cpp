// spconfig: the project settings dialog, or its scripted form. The work is in
// the spanlight_config library.
#include <iostream>
#include <string>
#include <vector>

#include "config/dialog_server.h"
#include "config/program_path.h"
#include "config/spconfig_run.h"

int main(int argc, char** argv) {
  using namespace spanlight::config;
  const std::vector<std::string> arguments(argv, argv + argc);
  const std::string driver = driver_path_beside(own_program_path(arguments.empty() ? "" : arguments[0]));
  return run_config(arguments, driver, std::cout, std::cerr, run_dialog_server);
}
