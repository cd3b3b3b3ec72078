// spanrun: the build driver. The work is in the spanlight_driver library;
// this file wires the process's own services to the shell.
#include <iostream>
#include <string>
#include <vector>

#include "driver/environment.h"
#include "driver/file_system.h"
#include "driver/messages.h"
#include "driver/process.h"
#include "driver/shell.h"
#include "driver/temp_files.h"

int main(int argc, char** argv) {
  using namespace spanlight::driver;
  std::vector<std::string> arguments(argv, argv + argc);
  Messages messages(std::cerr);
  SystemFileSystem files;
  SystemEnvironment environment;
  SystemProcessRunner runner;
  Shell shell({messages, files, environment, runner, TempFiles::process_wide()});
  return run_driver(&shell, arguments, messages);
}
