/*
 * Parses the driver's leading options into ShellOptions and DriverState and stops at the first
 * word that is not one of them, which is taken as the compiler. Coverage, metrics, monitor and
 * results flags are passed unchanged into the instrumenter option set, and some of them also set a
 * "given" mark. Later, without_driver_option_copies strips the tool's arguments of copies of
 * driver-only flags. The banner and the usage text go out as info messages.
 */
#include "driver/options.h"

#include <algorithm>

#include "driver/messages.h"

namespace spanlight::driver {

namespace {

// An exact, case-sensitive comparison against each name in turn.
bool is_one_of(const std::string& word, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (word == name) return true;
  return false;
}

// Besides being passed to the instrumenter, these five also set `coverage_level_given`.
const std::initializer_list<const char*> kCoverageLevels = {"-fc", "-bc", "-dc", "-cdc", "-mcc"};
// The driver's options that no wrapped compiler has.
const std::initializer_list<const char*> kDriverOnlyFlags = {"-fc", "-bc",  "-dc",   "-cdc",   "-mcc",
                                                             "-met", "-html", "-q", "-silent"};

}  // namespace

std::size_t parse_options(const std::vector<std::string>& words, std::size_t first, ShellOptions& options,
                          DriverState& state) {
  std::size_t i = first;
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool has_value = i + 1 < words.size();
    // Each of these takes the next word as its value, whatever that word looks like, so "-filter
    // -v" uses "-v" as the file name.
    if (is_one_of(word, {"-options", "-filter", "-rtil-config", "-covmap-cc", "-covmap-opts"})) {
      if (!has_value) {
        options.help = true;
        return words.size();
      }
      const std::string& value = words[++i];
      if (word == "-options") {
        options.options_file = value;
      } else if (word == "-filter") {
        options.filter_file = value;
      } else if (word == "-rtil-config") {
        state.rtil_config_name = value;
      } else if (word == "-covmap-cc") {
        state.covmap_cc = value;
      } else {
        // Repeated values are joined with one blank: "-covmap-opts -O2 -covmap-opts -g" gives "-O2
        // -g".
        if (!state.covmap_opts.empty()) state.covmap_opts += ' ';
        state.covmap_opts += value;
      }
    } else if (is_one_of(word, {"-h", "-?", "-help", "--help"})) {
      options.help = true;
    } else if (word == "-v") {
      options.verbose = true;
    } else if (word == "-q") {
      options.quiet_level = 1;
    } else if (word == "-silent") {
      options.quiet_level = 2;
    } else if (word == "-k") {
      state.keep_going = true;
    } else if (word == "-no-remove") {
      state.no_remove = true;
    } else if (is_one_of(word, kCoverageLevels)) {
      state.instrumenter_options.add_flag(word);
      state.coverage_level_given = true;
    } else if (is_one_of(word, {"-s", "-met", "-html"})) {
      state.instrumenter_options.add_flag(word);
    } else if (word == "-rtil-start" || word == "-rtil-wait") {
      // Both words of a pair write the same bool, so whichever comes later wins.
      state.rtil_start = word == "-rtil-start";
    } else if (word == "-rtil-vulture" || word == "-rtil-no-vulture") {
      state.rtil_vulture = word == "-rtil-vulture";
    } else if (word == "-monitor" || word == "-no-monitor") {
      state.instrumenter_options.add_flag(word);
      state.monitor_mode_given = true;
    } else if (word == "-local" || word == "-remote") {
      state.instrumenter_options.add_flag(word);
      state.results_mode_given = true;
    } else if (word == "-step-compile") {
      state.step_compile = true;
    } else {
      // Any other word ends the options, an unknown dash option included. Example: with
      // {"spanrun", "-mcc", "gcc", "-c"} and first 1, "-mcc" is taken and 2 is returned.
      break;
    }
  }
  // The words ran out before a compiler word was found.
  if (i >= words.size()) options.help = true;
  return i;
}

std::vector<std::string> without_driver_option_copies(const std::vector<std::string>& driver_words,
                                                      const std::vector<std::string>& tool_words,
                                                      Messages& messages) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < tool_words.size(); ++i) {
    const std::string& word = tool_words[i];
    // Index 0 is the tool word and is kept even if it matches. Every later matching occurrence is
    // dropped, not just the first. Example: with driver words {"-mcc"}, tool words {"gcc", "-mcc",
    // "-q", "-c"} keep "gcc", "-q" and "-c".
    const bool copy = i > 0 && is_one_of(word, kDriverOnlyFlags) &&
                      std::find(driver_words.begin(), driver_words.end(), word) != driver_words.end();
    if (copy)
      messages.verbose("Leaving out `%s', a copy of spanrun's own option", {word});
    else
      kept.push_back(word);
  }
  return kept;
}

void print_banner(Messages& messages) {
  messages.info("Spanlight build driver spanrun, version 0.1");
  messages.info("Coverage and static metrics for C and C++ builds");
}

void print_usage(Messages& messages, const std::string& invocation) {
  // The invocation goes in as an argument, so a `%` in it is written as it is; the pattern's own
  // line feeds put blank lines around the usage line.
  messages.info("\nusage: %s [ <options> ] <compiler> <compiler flags ... >\n", {invocation});
  static const char* const lines[] = {
      "General options:",
      "    -options <f>     Use <f> as options file",
      "    -filter <f>      Use <f> as filter file",
      "    -h, -?, -help    Help (print this list)",
      "    -v               Verbose",
      "    -q               Quiet mode; show only warning and error messages",
      "    -silent          Silent mode; disables all messages",
      "    -k               On error, continue with original command",
      "",
      "Coverage options:",
      "    -fc              Function Coverage",
      "    -bc              Branch Coverage (implies -fc)",
      "    -cdc             Condition/Decision Coverage (implies -bc)",
      "    -mcc             Multiple Condition Coverage (implies -cdc)",
      "",
      "C/C++ options:",
      "    -met             Calculate static metrics",
      "    -html            Output class-level static metrics in HTML file(s)",
      "    -rtil-start      RTIL collects coverage results automatically (default)",
      "    -rtil-wait       RTIL waits for call to RTIL_Init()",
      "    -rtil-vulture    RTIL uses vulture (default)",
      "    -rtil-no-vulture RTIL does not use vulture",
      "    -covmap-cc <cc>  Specify a compiler for compiling covmap",
      "    -covmap-opts <opts> Specify options to pass to covmap compiler",
      "",
      "Java options:",
      "    -monitor         Turn on the RtilMonitor",
      "    -no-monitor      Turn off the RtilMonitor",
      "    -local           Send results to disk",
      "    -remote          Send results to daemon",
  };
  // Each line goes through "%s" for the same reason, so its text is never read as a pattern.
  for (const char* line : lines) messages.info("%s", {line});
}

}  // namespace spanlight::driver
