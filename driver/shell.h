// The driver state object of one run: reads the driver's options,
// finds the settings files, matches the tool, loads its tool options file,
// creates the build process and runs it, with the -k fallback, one error
// line for a failure and the removal of temporary files at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/build_process.h"
#include "driver/driver_state.h"
#include "driver/options.h"
#include "support/last_error.h"

namespace spanlight {
class Filter;
class SettingsStore;
}  // namespace spanlight

namespace spanlight::driver {

class Environment;
class FileSystem;
class Messages;
class ProcessRunner;
class TempFiles;
class ToolOptionsFile;

struct ShellServices {
  Messages& messages;
  const FileSystem& files;
  Environment& environment;
  ProcessRunner& runner;
  TempFiles& temp_files;
  // Whether the run installs the interrupt handler for `temp_files` (the
  // program does; tests with a list of their own do not).
  bool install_interrupt_handler = true;
};

class Shell : public LastError {
 public:
  explicit Shell(ShellServices services);
  ~Shell();

  // One run; `arguments[0]` is the invocation name. Returns the exit code:
  // 0 on success or when only help was printed, 1 on any failure.
  int run(const std::vector<std::string>& arguments);

  const DriverState& state() const { return state_; }
  const ShellOptions& options() const { return options_; }
  const std::string& user_options_file() const { return user_options_file_; }
  const std::string& filter_file() const { return filter_file_; }
  const ToolOptionsFile* tool_options() const { return tool_options_.get(); }
  BuildProcess* build_process() const { return build_process_.get(); }

 private:
  // Steps 3 to 13 of the run; false with the error text set.
  bool run_steps(const std::vector<std::string>& arguments, bool& help_only);
  bool load_user_options();
  bool load_filter();
  // Names the places a settings file was looked for, for the line after the
  // error.
  void explain_search(const std::string& name);

  ShellServices services_;
  DriverState state_;
  ShellOptions options_;
  AnalysisProfile profile_;
  std::string invocation_;
  std::string user_options_file_;
  std::string filter_file_;
  std::string explanation_;  // printed after the error: what to do about it
  std::unique_ptr<SettingsStore> user_options_;
  std::unique_ptr<Filter> filter_;
  std::unique_ptr<ToolOptionsFile> tool_options_;
  std::unique_ptr<BuildContext> build_context_;  // outlives the build process
  std::unique_ptr<BuildProcess> build_process_;
};

// The program's entry: runs `shell`, or fails with "Internal error: no Shell
// object was created" when there is none.
int run_driver(Shell* shell, const std::vector<std::string>& arguments, Messages& messages);

}  // namespace spanlight::driver
