// The user's settings: the search for the user options file and
// the filter file, the match of the compiler word against the `tool` and
// `prefix` entries of the user options file, and the keys that change the
// instrumenter options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/driver_state.h"

namespace spanlight {
class SettingsStore;
}

namespace spanlight::driver {

class Environment;
class FileSystem;
class Messages;

// The user's home directory: HOMEDRIVE + HOMEPATH when both are set, else HOME.
std::optional<std::string> user_home_directory(const Environment& environment);

// Where a settings file is looked for, in order: `name` from the current
// directory, in the user's home directory (when one is known), in `cw_home`.
std::vector<std::string> settings_file_places(const std::string& name, const std::string& cw_home,
                                              const Environment& environment);

// Looks for a settings file in the places above. False with `error` = "Unable to
// find " + name when none exists.
bool find_settings_file(const std::string& name, const std::string& cw_home, const FileSystem& files,
                        const Environment& environment, Messages& messages, std::string& found,
                        std::string& error);

struct ToolMatch {
  std::string tool_options_path;    // CW_HOME/tool-options/<name>
  std::size_t tool_index = 0;       // index of the tool word in the searched words
  std::vector<std::string> prefix;  // the build prefix words, if any
};

// Matches `words` (the words after the driver's options) against the `tool`
// and `prefix` entries of `user_options`, each anchored at both ends. False
// with `error` set when no tool matches.
bool match_tool(const SettingsStore& user_options, const std::string& user_options_name,
                const std::vector<std::string>& words, const std::string& cw_home, Messages& messages,
                ToolMatch& match, std::string& error);

// The user options keys that add instrumenter flags: for the Java build
// process `host_site`, `port_number`, `results_mode`, `monitor_mode`; for
// both `coverage_level` (unless a level was typed).
void apply_user_settings(const SettingsStore& user_options, bool java, DriverState& state);

}  // namespace spanlight::driver
