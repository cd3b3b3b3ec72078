/*
 * Holds the dialog's logic: the choices loaded from the project's settings, updated from the
 * page's JSON, checked by the enabling rules and written on OK or Retry. Every reply is JSON text.
 * Once closed_ is set by a successful save, the retry limit or Cancel, the change, ok and retry
 * calls leave the choices alone and only report the state.
 */
#include <nlohmann/json.hpp>

#include "config/dialog_server.h"

namespace spanlight::config {

namespace {

using nlohmann::json;

ProjectChoices choices_from_json(const std::string& text, const ProjectChoices& fallback) {
  // Parsing runs without exceptions. Malformed text gives a discarded value that is not an object,
  // so the previous choices are kept whole.
  const json value = json::parse(text, nullptr, false);
  if (!value.is_object()) return fallback;
  ProjectChoices choices = fallback;
  // A key missing from the object keeps its old value, and a level that names no known option
  // keeps the old level.
  choices.instrument = value.value("instrument", choices.instrument);
  choices.metrics = value.value("metrics", choices.metrics);
  choices.html = value.value("html", choices.html);
  if (const auto level = coverage_level_from_option(value.value("level", std::string()))) choices.level = *level;
  // Generate HTML cannot stay checked once Enable Static Metrics is off.
  if (!choices.metrics) choices.html = false;
  return choices;
}

}  // namespace

DialogSession::DialogSession(const std::string& project_dir, const std::string& driver_path)
    : project_dir_(project_dir) {
  settings_.open(project_dir, driver_path);
  choices_ = settings_.choices();
}

std::string DialogSession::state_json() const {
  // The enabled flags are recomputed from the current choices on every reply, so they always
  // follow the latest change.
  const ControlEnabling enabling = control_enabling(choices_);
  json levels = json::array();
  for (const CoverageLevelName& name : kCoverageLevels)
    levels.push_back({{"option", std::string(name.option)}, {"label", std::string(name.label)}});
  return json{{"project", project_dir_},
              {"choices",
               {{"instrument", choices_.instrument},
                {"level", std::string(coverage_level_option(choices_.level))},
                {"metrics", choices_.metrics},
                {"html", choices_.html}}},
              {"enabled",
               {{"coverage_level", enabling.coverage_level},
                {"metrics", enabling.metrics},
                {"html", enabling.html}}},
              {"levels", levels},
              {"closed", closed_}}
      .dump();
}

std::string DialogSession::change(const std::string& choices_json) {
  if (!closed_) choices_ = choices_from_json(choices_json, choices_);
  return state_json();
}

std::string DialogSession::ok(const std::string& choices_json) {
  if (closed_) return state_json();
  choices_ = choices_from_json(choices_json, choices_);
  // The taken choices stay in choices_ even when the write fails, so Retry writes the same values
  // again.
  settings_.apply(choices_);
  return write_reply();
}

std::string DialogSession::retry() {
  if (closed_) return state_json();
  // Only Retry presses are counted, not the first OK. With kMaxRetries at 1001, the file is tried
  // up to 1002 times before the dialog closes without writing.
  ++retries_;
  return write_reply();
}

std::string DialogSession::cancel() {
  // Cancel closes the session even when it is already closed, and it never writes.
  closed_ = true;
  return json{{"closed", true}, {"written", false}}.dump();
}

std::string DialogSession::write_reply() {
  if (settings_.save()) {
    closed_ = true;
    return json{{"closed", true}, {"written", true}}.dump();
  }
  // The limit is checked only after a failed save, so the last allowed retry still gets its write.
  if (retries_ >= kMaxRetries) {
    closed_ = true;
    return json{{"closed", true}, {"written", false}}.dump();
  }
  return json{{"closed", false},
              {"written", false},
              {"box", {{"caption", kErrorCaption}, {"text", save_failure_text(settings_.path())}}}}
      .dump();
}

}  // namespace spanlight::config
