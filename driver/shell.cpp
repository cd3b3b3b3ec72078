/*
 * Runs one invocation of the driver from its argument vector to its exit code. run checks CW_HOME
 * and installs the interrupt handler, then run_steps carries out the steps in order: parse the
 * options, print the banner or the usage, load the user options and filter files, match the tool,
 * load its tool options file, create the build process and have it classify and execute. Any
 * step's failure ends the steps with the error text set. run then may fall back to the original
 * command, prints one error with an optional explanation and always removes the temporary files.
 */
#include "driver/shell.h"

#include <cctype>

#include "driver/environment.h"
#include "driver/file_system.h"
#include "driver/from_settings.h"
#include "driver/messages.h"
#include "driver/settings.h"
#include "driver/temp_files.h"
#include "driver/tool_options.h"
#include "support/filterman.h"
#include "support/pathname.h"
#include "support/settings_store.h"

namespace spanlight::driver {

namespace {

const char kHomeVariable[] = "CW_HOME";

// The invocation name's file-name part, without a ".exe".
std::string program_name_of(const std::string& invocation) {
  std::string name(path::base_name(invocation));
  if (name.size() > 4) {
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".exe") name.resize(name.size() - 4);
  }
  return name;
}

}  // namespace

Shell::Shell(ShellServices services) : services_(services) {}

Shell::~Shell() = default;

int Shell::run(const std::vector<std::string>& arguments) {
  Messages& messages = services_.messages;
  // An empty vector still gets a name for messages.
  invocation_ = arguments.empty() ? std::string("spanrun") : arguments.front();
  messages.set_program_name(program_name_of(invocation_));
  // The from-settings mode is handled before CW_HOME is checked and skips every later step.
  if (arguments.size() > 1 && arguments[1] == kFromSettingsOption)
    return run_from_settings(arguments, services_.runner, messages);

  const auto home = services_.environment.get(kHomeVariable);
  if (!home || home->empty()) {
    fail(std::string("The ") + kHomeVariable + " environment variable must be set before running " + invocation_);
    messages.error("%s", {last_error()});
    return 1;
  }
  // Absolute once, so that a relative CW_HOME still names the same place
  // wherever the build goes.
  std::string absolute_home;
  std::string reason;
  // When the path cannot be made absolute, the variable's value is used as it is.
  state_.home = services_.files.absolute(*home, absolute_home, reason) ? absolute_home : *home;
  if (services_.install_interrupt_handler) services_.temp_files.install_interrupt_handler();

  bool help_only = false;
  bool ok = run_steps(arguments, help_only);
  if (help_only) return 0;

  // The -k fallback runs the original command only when the build process exists and has not
  // started that command itself, so the command never runs twice. The instrumentation error is
  // printed first.
  if (!ok && state_.keep_going && build_process_ && !build_process_->original_command_started()) {
    messages.error("%s", {last_error()});
    messages.warning("Instrumentation failed, so executing original command");
    ok = build_process_->run_original_command();
    // The fallback's error replaces the instrumentation error for the final message.
    if (!ok) fail(build_process_->last_error());
  }
  if (!ok) {
    messages.error("%s", {last_error()});
    if (!explanation_.empty()) messages.note("%s", {explanation_});
  }
  // The keep setting is read from the state as it stands at the end, and removal runs on success
  // and failure alike.
  services_.temp_files.set_keep(state_.no_remove);
  services_.temp_files.remove_all();
  return ok ? 0 : 1;
}

bool Shell::run_steps(const std::vector<std::string>& arguments, bool& help_only) {
  Messages& messages = services_.messages;
  // tool_start is the index of the first word after the driver's options.
  const std::size_t tool_start = parse_options(arguments, 1, options_, state_);
  messages.set_quiet_level(options_.quiet_level);
  messages.set_verbose(options_.verbose);
  // Set before anything is registered, so that the interrupt handler also honours -no-remove.
  services_.temp_files.set_keep(state_.no_remove);

  print_banner(messages);
  if (options_.help) {
    print_usage(messages, invocation_);
    help_only = true;
    return true;
  }

  if (!load_user_options()) return false;
  if (!load_filter()) return false;

  // The tool match and the tool options file.
  const std::vector<std::string> words(arguments.begin() + static_cast<std::ptrdiff_t>(tool_start), arguments.end());
  ToolMatch match;
  std::string error;
  // The usage hint is added only when the first remaining word looks like an option.
  if (!match_tool(*user_options_, user_options_file_, words, state_.home, messages, match, error)) {
    if (!words.empty() && !words[0].empty() && words[0][0] == '-')
      explanation_ = "Run `" + messages.program_name() + " -help' to see the usage.";
    return fail(error);
  }
  state_.build_prefix = match.prefix;
  messages.verbose("Tool options file [%s]", {match.tool_options_path});
  tool_options_ = std::make_unique<ToolOptionsFile>(services_.files, messages);
  if (!tool_options_->load(match.tool_options_path)) return fail(tool_options_->last_error());

  // The build process, the analysis profile and the user settings.
  BuildContext context{messages, services_.files, services_.environment, services_.runner,
                       services_.temp_files, state_, filter_.get()};
  build_context_ = std::make_unique<BuildContext>(context);
  const std::vector<std::string> driver_words(arguments.begin() + 1,
                                              arguments.begin() + static_cast<std::ptrdiff_t>(tool_start));
  // The tool command line starts at the tool word, so the prefix words are left out. The driver's
  // own words are passed in alongside it.
  ToolCommandLine command_line(without_driver_option_copies(
      driver_words, std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(match.tool_index), words.end()),
      messages));
  build_process_ = make_build_process(*build_context_, *tool_options_, profile_, std::move(command_line), error);
  if (!build_process_) return fail(error);
  // A missing `build_process` attribute means a non-Java build.
  const bool java = tool_options_->attribute("build_process").value_or("") == "java";
  apply_user_settings(*user_options_, java, state_);
  // The tool's default covmap compiler is used only when none was set already.
  if (!java && state_.covmap_cc.empty()) {
    if (const auto compiler = tool_options_->attribute("default_covmap_compiler")) state_.covmap_cc = *compiler;
  }

  // execute runs only when classify succeeded.
  if (!build_process_->classify() || !build_process_->execute()) return fail(build_process_->last_error());
  return true;
}

bool Shell::load_user_options() {
  Messages& messages = services_.messages;
  // A file named by the option is used as given, without a search.
  if (!options_.options_file.empty()) {
    user_options_file_ = options_.options_file;
  } else {
    std::string error;
    if (!find_settings_file("cw_options", state_.home, services_.files, services_.environment, messages,
                            user_options_file_, error)) {
      messages.verbose("%s", {error});
      explain_search("cw_options");
      return fail("Cound not find cw_options file");
    }
  }
  messages.verbose("User options file [%s]", {user_options_file_});
  user_options_ = std::make_unique<SettingsStore>();
  if (!user_options_->load(user_options_file_)) return fail(user_options_->last_error());
  return true;
}

bool Shell::load_filter() {
  Messages& messages = services_.messages;
  std::string name = options_.filter_file;
  // The filter name comes from the option first, then from the `filter_file` key, and otherwise is
  // "cw_filter".
  if (name.empty() && !user_options_->get("filter_file", name)) name = "cw_filter";
  // Only a name with no directory part that did not come from the option is searched for; a name
  // with a directory is used as written.
  if (options_.filter_file.empty() && path::directory(name).empty()) {
    std::string error;
    std::string found;
    if (!find_settings_file(name, state_.home, services_.files, services_.environment, messages, found, error)) {
      messages.verbose("%s", {error});
      explain_search(name);
      return fail("Cound not find cw_filter file");
    }
    name = found;
  }
  std::string full;
  std::string reason;
  if (!services_.files.absolute(name, full, reason)) full = name;
  filter_file_ = full;
  messages.verbose("Filter file       [%s]", {filter_file_});
  // The instrumenter gets the same path that the Filter object reads.
  state_.instrumenter_options.values["filter_file"] = filter_file_;
  filter_ = std::make_unique<Filter>(filter_file_);
  return true;
}

void Shell::explain_search(const std::string& name) {
  std::string places;
  for (const std::string& place : settings_file_places(name, state_.home, services_.environment))
    places += (places.empty() ? "" : ", ") + place;
  explanation_ = "Looked for " + name + " in: " + places;
}

int run_driver(Shell* shell, const std::vector<std::string>& arguments, Messages& messages) {
  if (!shell) {
    messages.error("Internal error: no Shell object was created");
    return 1;
  }
  return shell->run(arguments);
}

}  // namespace spanlight::driver
