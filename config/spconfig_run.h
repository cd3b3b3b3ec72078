// One run of spconfig: the start rules, then the settings of one project
// shown, changed from the command line, or edited in the dialog.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace spanlight::config {

inline constexpr char kErrorCaption[] = "Spanlight Error";

// What the command line asks for after the project directory.
struct ConfigRequest {
  enum class Mode { Dialog, Show, Set };
  Mode mode = Mode::Dialog;
  std::string project_dir;
  std::vector<std::string> assignments;  // KEY=VALUE words of --set
  int port = 0;                          // --port, 0: the system chooses
  bool open_browser = true;              // --no-open clears it
};

// Reads `arguments` (arguments[0] is the invocation). False with the message
// box's text in `error` when the start rules refuse the run.
bool parse_config_request(const std::vector<std::string>& arguments, ConfigRequest& request, std::string& error);

// The dialog itself; returns the exit code. Given to `run_config` so that
// tests and the scripted modes need no window.
using DialogRunner = std::function<int(const ConfigRequest&, const std::string& driver_path)>;

// The whole run; messages go to `err`, --show's lines to `out`.
// `driver_path` is the installed spanrun named in the command prefix.
int run_config(const std::vector<std::string>& arguments, const std::string& driver_path, std::ostream& out,
               std::ostream& err, const DialogRunner& dialog);

// The text of the box shown when the settings file cannot be written.
std::string save_failure_text(const std::string& path);

// The driver beside spconfig: the installation's bin/spanrun, found from the
// path of the running program.
std::string driver_path_beside(const std::string& own_program_path);

}  // namespace spanlight::config
