/*
 * Turns a `--from-settings` command line into the command to run, runs it through the given
 * ProcessRunner and maps the outcome to an exit code.
 */
#include "driver/from_settings.h"

#include "driver/messages.h"
#include "driver/process.h"
#include "support/project_settings.h"

namespace spanlight::driver {

bool command_from_settings(const std::vector<std::string>& arguments, std::vector<std::string>& command,
                           std::string& error) {
  command.clear();
  // Five words at least: program, option, directory, `--` and one command word. For example,
  // `spanrun --from-settings /p -- cc -c a.c` yields the settings' prefix words followed by `cc -c
  // a.c`.
  if (arguments.size() < 5 || arguments[1] != kFromSettingsOption || arguments[3] != "--" || arguments[2].empty()) {
    error = std::string("Usage: spanrun ") + kFromSettingsOption + " PROJECT_DIR -- COMMAND [ARGUMENT...]";
    return false;
  }
  if (!command_prefix_words(arguments[2], command, error)) return false;
  command.insert(command.end(), arguments.begin() + 4, arguments.end());
  return true;
}

int run_from_settings(const std::vector<std::string>& arguments, ProcessRunner& runner, Messages& messages) {
  std::vector<std::string> command;
  std::string error;
  if (!command_from_settings(arguments, command, error)) {
    messages.error("%s", {error});
    return 1;
  }
  // Success gives 0. A command that ran and failed passes its own exit code through unchanged.
  if (runner.run(command)) return 0;
  // The command ran and said what went wrong itself; only a command that
  // could not start needs a word from us.
  if (runner.exit_code() < 0) {
    messages.error("%s", {runner.last_error()});
    return 1;
  }
  return runner.exit_code();
}

}  // namespace spanlight::driver
