// The driver's own options: general options handled by the shell
// and the coverage, instrumenter and RTIL options it hands on; the banner
// and the usage text.
#pragma once

#include <string>
#include <vector>

#include "driver/driver_state.h"

namespace spanlight::driver {

class Messages;

struct ShellOptions {
  std::string options_file;  // -options
  std::string filter_file;   // -filter
  bool help = false;         // -h, -?, -help, a missing value, or no compiler
  bool verbose = false;      // -v
  int quiet_level = 0;       // -q 1, -silent 2; the last one wins
};

// Reads options from `words[first]` on until a word is not a driver option.
// Returns the index of that word (words.size() when none is left; help is
// then requested). An option whose value is missing ends the options with
// help requested.
std::size_t parse_options(const std::vector<std::string>& words, std::size_t first, ShellOptions& options,
                          DriverState& state);

// The tool's arguments `tool_words` (the tool word first) without the copies
// of the driver's own options `driver_words` that a build system put there:
// libtool copies every `-m...` and `-q...` word of the compiler command into
// its link of a shared library, spanrun's `-mcc`, `-met` and `-q` among them.
// Only options no compiler shares are taken out (`-s` and `-v` are gcc's
// too); each one taken out is said in a verbose message.
std::vector<std::string> without_driver_option_copies(const std::vector<std::string>& driver_words,
                                                      const std::vector<std::string>& tool_words,
                                                      Messages& messages);

void print_banner(Messages& messages);
// The usage text; `invocation` is the program's first word as typed.
void print_usage(Messages& messages, const std::string& invocation);

}  // namespace spanlight::driver
