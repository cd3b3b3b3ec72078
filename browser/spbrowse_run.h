// One run of spbrowse: read the command line, serve the window on
// 127.0.0.1, print its address (with the token) as the first line of
// standard output, open it in the desktop's browser unless told not to, and
// serve until File > Exit or an interrupt.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace spanlight::browser {

struct BrowseOptions {
  int port = 0;           // 0: the system chooses
  bool open_window = true;
  std::string results_file;
};

// False with the reason in `error` for a command line that does not read.
bool parse_browse_options(const std::vector<std::string>& args, BrowseOptions& options, std::string& error);

// The whole run; returns the exit status.
int run_spbrowse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace spanlight::browser
