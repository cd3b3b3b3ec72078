// `spanrun --from-settings DIR -- COMMAND...`: the build integration of the
// project settings file. A build system puts these words in front of every
// tool command; the project's `Spanrun.ini` then decides whether the command
// runs through the driver (with its coverage options) or untouched.
#pragma once

#include <string>
#include <vector>

namespace spanlight::driver {

class Messages;
class ProcessRunner;

inline constexpr char kFromSettingsOption[] = "--from-settings";

// The command to run for `arguments` (`arguments[1]` is "--from-settings"):
// the settings' command prefix followed by COMMAND, or COMMAND alone when the
// project does not instrument. False with `error` set on a malformed command
// line or an unreadable settings file.
bool command_from_settings(const std::vector<std::string>& arguments, std::vector<std::string>& command,
                           std::string& error);

// Runs that command and returns its exit code (1 when it could not run).
int run_from_settings(const std::vector<std::string>& arguments, ProcessRunner& runner, Messages& messages);

}  // namespace spanlight::driver
