// A build process turns the tool command line into argument records and
// carries the command out; the C/C++ and the Java build processes differ in
// their handlers and their execution. The shared part
// here: command file expansion, the argument records and the original
// command.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/argument_record.h"
#include "driver/command_files.h"
#include "driver/driver_state.h"
#include "driver/environment.h"
#include "support/last_error.h"

namespace spanlight {
class Filter;
}

namespace spanlight::driver {

class FileSystem;
class Messages;
class ProcessRunner;
class TempFiles;
class ToolOptionsFile;

// The services and the shell's state a build process works with.
struct BuildContext {
  Messages& messages;
  const FileSystem& files;
  Environment& environment;
  ProcessRunner& runner;
  TempFiles& temp_files;
  DriverState& state;
  const Filter* filter = nullptr;
  // The time of a link (seconds since 1970), and a number that tells this
  // run's private files from those of runs beside it.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
  long process_id = current_process_id();
};

class BuildProcess : public LastError {
 public:
  BuildProcess(BuildContext& context, const ToolOptionsFile& tool_options, const AnalysisProfile& profile,
               ToolCommandLine command_line);
  virtual ~BuildProcess() = default;

  virtual bool classify() = 0;
  virtual bool execute() = 0;

  // Runs the tool command line as typed (without the build prefix, before
  // command file expansion), after setting the argument variable back.
  bool run_original_command();
  bool original_command_started() const { return original_started_; }

  const std::vector<ArgumentRecord>& records() const { return records_; }
  const ToolCommandLine& command_line() const { return command_line_; }
  const ToolOptionsFile& tool_options() const { return tool_options_; }

 protected:
  // Expands command files and the argument variable, then builds the
  // records: the prefix record (`pfx`), the tool record (`tool`, and
  // `covmap_cc` when no offset module compiler is set), then one record per
  // pattern match.
  bool build_records();

  BuildContext& context_;
  const ToolOptionsFile& tool_options_;
  const AnalysisProfile& profile_;
  ToolCommandLine command_line_;
  std::vector<ArgumentRecord> records_;

 private:
  bool original_started_ = false;
};

// The build process the tool options file's `build_process` attribute names,
// or null with `error` set.
std::unique_ptr<BuildProcess> make_build_process(BuildContext& context, const ToolOptionsFile& tool_options,
                                                 const AnalysisProfile& profile,
                                                 ToolCommandLine command_line, std::string& error);

}  // namespace spanlight::driver
