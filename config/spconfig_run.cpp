/*
 * Decides what one spconfig run does and carries it out. parse_config_request applies the start
 * rules and reads the mode. run_config then hands Dialog mode to the given runner, prints the
 * settings lines for --show, or applies the --set words and saves. Dialog options are taken only
 * while the mode is still Dialog, and every failure returns 1.
 */
#include "config/spconfig_run.h"

#include <ostream>

#include "config/settings_assignments.h"
#include "support/pathname.h"
#include "support/project_settings.h"

namespace spanlight::config {

namespace {

const char kRelativeInvocation[] =
    "The Spanlight Configuration program has been\ninvoked improperly (as a relative path).";
const char kNoProject[] = "You must have a project open to use Spanlight.";

void show_box(std::ostream& err, const std::string& text) { err << kErrorCaption << ": " << text << '\n'; }

bool is_relative_path(const std::string& invocation) {
  // A bare name was found through PATH; only a name with a directory part
  // that is not absolute was started by a relative path.
  return invocation.find_first_of("/\\") != std::string::npos && !invocation.empty() && invocation[0] != '/' &&
         invocation[0] != '\\';
}

void print_store(std::ostream& out, const SettingsStore& store) {
  for (const SettingsStore::Line& line : store.lines()) {
    // A space follows every word, including the last one on a line.
    for (const std::string& word : line) out << word << ' ';
    out << '\n';
  }
}

}  // namespace

bool parse_config_request(const std::vector<std::string>& arguments, ConfigRequest& request, std::string& error) {
  // An empty argument list gives an empty invocation, which is not relative, so the run then fails
  // with kNoProject.
  const std::string invocation = arguments.empty() ? std::string() : arguments[0];
  if (is_relative_path(invocation)) {
    error = kRelativeInvocation;
    return false;
  }
  if (arguments.size() < 2 || arguments[1].empty()) {
    error = kNoProject;
    return false;
  }
  // Every field starts from its default, whatever the caller's request already held.
  request = ConfigRequest();
  request.project_dir = arguments[1];
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--show" && request.mode == ConfigRequest::Mode::Dialog) {
      request.mode = ConfigRequest::Mode::Show;
    } else if (word == "--set" && request.mode == ConfigRequest::Mode::Dialog) {
      request.mode = ConfigRequest::Mode::Set;
    } else if (request.mode == ConfigRequest::Mode::Set && word.find('=') != std::string::npos) {
      request.assignments.push_back(word);
    } else if (word == "--no-open" && request.mode == ConfigRequest::Mode::Dialog) {
      request.open_browser = false;
    } else if (word == "--port" && request.mode == ConfigRequest::Mode::Dialog && i + 1 < arguments.size()) {
      const std::string& value = arguments[++i];
      std::size_t used = 0;
      int port = -1;
      try {
        // stoi throws when there are no digits or on overflow, which leaves port at -1. `used`
        // catches trailing text such as `80x`, and the range check refuses the rest.
        port = std::stoi(value, &used);
      } catch (...) {
      }
      if (used != value.size() || port < 0 || port > 65535) {
        error = "Invalid port number: " + value;
        return false;
      }
      request.port = port;
    } else {
      // One project directory and nothing else the dialog knows of.
      error = kNoProject;
      return false;
    }
  }
  if (request.mode == ConfigRequest::Mode::Set && request.assignments.empty()) {
    error = "--set needs at least one KEY=VALUE";
    return false;
  }
  return true;
}

int run_config(const std::vector<std::string>& arguments, const std::string& driver_path, std::ostream& out,
               std::ostream& err, const DialogRunner& dialog) {
  ConfigRequest request;
  std::string error;
  if (!parse_config_request(arguments, request, error)) {
    show_box(err, error);
    return 1;
  }
  // Dialog mode gets only the request and the driver path; the runner handles the settings itself.
  if (request.mode == ConfigRequest::Mode::Dialog) return dialog(request, driver_path);

  ProjectSettings settings;
  settings.open(request.project_dir, driver_path);
  if (request.mode == ConfigRequest::Mode::Show) {
    // --show prints the settings as they were read and writes nothing.
    print_store(out, settings.store());
    return 0;
  }
  ProjectChoices choices = settings.choices();
  if (!apply_assignments(request.assignments, choices, error)) {
    // On failure apply_assignments leaves `choices` as it was and nothing is applied, so the file
    // stays untouched.
    err << "spconfig: " << error << "\nNothing was written.\n";
    return 1;
  }
  settings.apply(choices);
  if (!settings.save()) {
    show_box(err, save_failure_text(settings.path()));
    // The underlying reason from the settings is printed after the box text.
    err << settings.last_error() << '\n';
    return 1;
  }
  return 0;
}

std::string save_failure_text(const std::string& path) {
  // The dialog's Retry/Cancel box and the failure message of --set both use this text, so they
  // share the same wording.
  return "Could not save Spanlight configuration file\n" + path + ":\nTry to save it again?";
}

std::string driver_path_beside(const std::string& own_program_path) {
  // spconfig lies in CW_HOME/bin, and so does the driver.
  return path::join(path::directory(own_program_path), "spanrun");
}

}  // namespace spanlight::config
