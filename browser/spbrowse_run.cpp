/*
 * Turns spbrowse's command line into BrowseOptions, then binds a BrowserServer that carries a
 * fresh token. It prints the server's address, opens it in the desktop browser unless told not to,
 * and blocks in run(). Binding comes before printing, so when port 0 asks the system to choose,
 * the printed address still carries the real port.
 */
#include "spbrowse_run.h"

#include <cstdlib>
#include <ostream>

#include "desktop.h"
#include "server.h"

namespace spanlight::browser {

bool parse_browse_options(const std::vector<std::string>& args, BrowseOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); i++) {
    const std::string& arg = args[i];
    if (arg == "--no-open") {
      options.open_window = false;
    } else if (arg == "--port") {
      char* end = nullptr;
      // A missing value gives -1, which fails the range check. strtol leaves `end` at the first
      // character it did not read, so a value such as `80x` is refused by `*end`.
      const long port = i + 1 < args.size() ? std::strtol(args[i + 1].c_str(), &end, 10) : -1;
      if (port < 0 || port > 65535 || !end || *end) {
        error = "--port needs a port number";
        return false;
      }
      options.port = static_cast<int>(port);
      // Skips the value word so that it is not taken for the results file.
      ++i;
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else if (options.results_file.empty()) {
      options.results_file = arg;
    } else {
      error = "only one results file can be given";
      return false;
    }
  }
  return true;
}

int run_spbrowse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BrowseOptions options;
  std::string error;
  if (!parse_browse_options(args, options, error)) {
    err << "spbrowse: " << error << "\nusage: spbrowse [--port N] [--no-open] [FILE.cvr]\n";
    return 1;
  }
  BrowserServer server(random_token(), options.results_file);
  if (!server.bind(options.port, error)) {
    err << "spbrowse: " << error << "\n";
    return 1;
  }
  out << server.address() << std::endl;
  if (options.open_window) open_in_desktop_browser(server.address());
  server.run();
  return 0;
}

}  // namespace spanlight::browser
