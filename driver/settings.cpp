/*
 * Finds the settings files, matches the build command against the user options entries and turns
 * user option keys into instrumenter flags. A settings file is looked up by name in three places
 * in a fixed order, and find_settings_file stops at the first that exists. match_tool walks the
 * words after the driver's options: a word matching a `tool` entry ends the search, and words
 * matching `prefix` entries collect in front of it. All keys and the option values that are
 * checked are compared in lower case, and entry patterns must match the whole word.
 */
#include "driver/settings.h"

#include <cctype>

#include "driver/environment.h"
#include "driver/file_system.h"
#include "driver/messages.h"
#include "support/pathname.h"
#include "support/regexp.h"
#include "support/settings_store.h"

namespace spanlight::driver {

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Only the key, the first field of a line, is lowered, so `Tool` and `TOOL` count as `tool`; an
// empty line never matches.
bool is_key(const SettingsStore::Line& line, const char* key) {
  return !line.empty() && lower(line[0]) == key;
}

// The entry's expression anchored at both ends. The group keeps an
// alternation inside the anchors.
bool matches_whole(const std::string& expression, const std::string& word) {
  // An expression that does not compile matches nothing. For example, the entry "gcc|cc" becomes
  // "^(gcc|cc)$", which matches "cc" but not "mycc".
  Regexp regexp;
  if (!regexp.compile("^(" + expression + ")$", Regexp::Dialect::kExtended)) return false;
  return regexp.search(word);
}

}  // namespace

// HOMEDRIVE and HOMEPATH are joined with no separator, so "C:" and "\home" give "C:\home". Either
// of them may be empty, but an empty HOME counts as no home at all.
std::optional<std::string> user_home_directory(const Environment& environment) {
  const auto drive = environment.get("HOMEDRIVE");
  const auto path = environment.get("HOMEPATH");
  if (drive && path) return *drive + *path;
  const auto home = environment.get("HOME");
  if (home && !home->empty()) return home;
  return std::nullopt;
}

std::vector<std::string> settings_file_places(const std::string& name, const std::string& cw_home,
                                              const Environment& environment) {
  // The bare name comes first, so it is resolved against the current directory.
  std::vector<std::string> places{name};
  if (const auto home = user_home_directory(environment)) places.push_back(path::join(*home, name));
  places.push_back(path::join(cw_home, name));
  return places;
}

bool find_settings_file(const std::string& name, const std::string& cw_home, const FileSystem& files,
                        const Environment& environment, Messages& messages, std::string& found,
                        std::string& error) {
  const std::vector<std::string> places = settings_file_places(name, cw_home, environment);
  for (std::size_t i = 0; i < places.size(); ++i) {
    // Index 1 is the home place only when a home is known. Without one, the message is printed
    // just before the `cw_home` place, which has moved to index 1, is checked.
    if (i == 1 && !user_home_directory(environment))
      messages.verbose("Cannot access %s file in user's home directory.", {name});
    if (files.exists(places[i])) {
      found = places[i];
      return true;
    }
  }
  error = "Unable to find " + name;
  return false;
}

// For each word, the `tool` entries are tried first, in file order, and the first match returns
// with that word's index. Once a prefix has been found, every later word that is not a tool is
// kept as an argument of the prefix. For example, with `prefix ccache` and `tool gcc ...`, the
// words "ccache gcc -c a.c" give prefix ["ccache"] and tool_index 1.
bool match_tool(const SettingsStore& user_options, const std::string& user_options_name,
                const std::vector<std::string>& words, const std::string& cw_home, Messages& messages,
                ToolMatch& match, std::string& error) {
  match = ToolMatch();
  if (words.empty()) {
    error = "Prefix used with no build command";
    return false;
  }
  if (!words[0].empty() && words[0][0] == '-') {
    error = "Unrecognized option: " + words[0];
    return false;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    for (const SettingsStore::Line& line : user_options.lines()) {
      // A `tool` line needs a pattern and a tool options file name; shorter lines are skipped.
      if (!is_key(line, "tool") || line.size() < 3) continue;
      if (matches_whole(line[1], word)) {
        match.tool_index = i;
        match.tool_options_path = path::join(path::join(cw_home, "tool-options"), line[2]);
        return true;
      }
    }
    if (!match.prefix.empty()) {
      match.prefix.push_back(word);
      messages.verbose("Argument to build prefix: `%s'", {word});
      continue;
    }
    bool is_prefix = false;
    for (const SettingsStore::Line& line : user_options.lines())
      if (is_key(line, "prefix") && line.size() == 2 && matches_whole(line[1], word)) is_prefix = true;
    if (!is_prefix) {
      error = "Could not find any tool entry in `" + user_options_name + "' to match tool `" + word + "'";
      return false;
    }
    match.prefix.push_back(word);
    messages.verbose("Using build prefix `%s'", {word});
  }
  // Reached when every word was a prefix or a prefix argument, so no compiler word is left.
  error = "Prefix used with no build command";
  return false;
}

// Values of the mode and level keys are lowered, and unknown values are ignored without a message.
// `host_site` and `port_number` add two flags each, with the value passed unchanged. A level or
// mode already given on the command line (the *_given flags) takes precedence over the file.
void apply_user_settings(const SettingsStore& user_options, bool java, DriverState& state) {
  InstrumenterOptions& options = state.instrumenter_options;
  std::string value;
  if (java) {
    if (user_options.get("host_site", value)) {
      options.add_flag("-host");
      options.add_flag(value);
    }
    if (user_options.get("port_number", value)) {
      options.add_flag("-port");
      options.add_flag(value);
    }
    if (!state.results_mode_given && user_options.get("results_mode", value)) {
      value = lower(value);
      if (value == "local" || value == "remote" || value == "default") options.add_flag("-" + value);
    }
    if (!state.monitor_mode_given && user_options.get("monitor_mode", value)) {
      value = lower(value);
      if (value == "monitor" || value == "no-monitor") options.add_flag("-" + value);
    }
  }
  if (!state.coverage_level_given && user_options.get("coverage_level", value)) {
    value = lower(value);
    if (value == "fc" || value == "bc" || value == "cdc" || value == "mcc") options.add_flag("-" + value);
  }
}

}  // namespace spanlight::driver
