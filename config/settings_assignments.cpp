/*
 * Applies KEY=VALUE words to a copy of the project choices and copies them back only when every
 * word and the final metrics/HTML rule pass, so a refused command line leaves the caller's choices
 * as they were. Words are read left to right, and a later word for the same key overrides an
 * earlier one.
 */
#include "config/settings_assignments.h"

namespace spanlight::config {

namespace {

// A checkbox key takes its on-word or nothing: `metrics_flag=-met` sets the flag, `metrics_flag=`
// clears it, and any other value is an error.
bool flag_value(const std::string& key, const std::string& value, const char* on_value, bool& flag,
                std::string& error) {
  if (value == on_value) {
    flag = true;
  } else if (value.empty()) {
    flag = false;
  } else {
    error = "Invalid value for " + key + ": '" + value + "' (expected " + on_value + " or nothing)";
    return false;
  }
  return true;
}

}  // namespace

bool apply_assignments(const std::vector<std::string>& assignments, ProjectChoices& choices, std::string& error) {
  ProjectChoices result = choices;
  bool metrics_turned_off = false;
  bool html_given = false;
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    const std::string key = assignment.substr(0, equals);
    // A word without `=` gets an empty value, so `html_flag` alone clears the flag, while
    // `instrument` alone is refused.
    const std::string value = equals == std::string::npos ? std::string() : assignment.substr(equals + 1);
    if (key == "instrument") {
      if (value != "yes" && value != "no") {
        error = "Invalid value for instrument: '" + value + "' (expected yes or no)";
        return false;
      }
      result.instrument = value == "yes";
    } else if (key == "cov_level") {
      const auto level = coverage_level_from_option(value);
      if (!level) {
        error = "Invalid value for cov_level: '" + value + "' (expected -fc, -bc, -cdc or -mcc)";
        return false;
      }
      result.level = *level;
    } else if (key == "metrics_flag") {
      if (!flag_value(key, value, "-met", result.metrics, error)) return false;
      // Recomputed by each metrics word, so `metrics_flag= metrics_flag=-met` ends with metrics on
      // and nothing counted as turned off.
      metrics_turned_off = !result.metrics;
    } else if (key == "html_flag") {
      if (!flag_value(key, value, "-html", result.html, error)) return false;
      html_given = true;
    } else if (key == "command_prefix") {
      error = "command_prefix is written by spconfig itself and cannot be set";
      return false;
    } else {
      error = "Unknown setting '" + key + "' (known: instrument, cov_level, metrics_flag, html_flag)";
      return false;
    }
  }
  // Unchecking Enable Static Metrics also unchecks Generate HTML, which
  // cannot be checked while metrics are off.
  if (metrics_turned_off && !html_given) result.html = false;
  // Example: `metrics_flag= html_flag=-html` leaves html on and metrics off and is refused here,
  // while `metrics_flag=` alone quietly clears html.
  if (result.html && !result.metrics) {
    error = "html_flag=-html needs metrics_flag=-met: the HTML class report comes with the static metrics";
    return false;
  }
  choices = result;
  return true;
}

}  // namespace spanlight::config
