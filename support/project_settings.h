// The project settings file `Spanrun.ini`: whether and how a build puts the
// driver in front of its tool commands. spconfig edits it; `spanrun
// --from-settings` reads it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "last_error.h"
#include "settings_store.h"

namespace spanlight {

// The coverage levels a project can choose, in the dialog's order.
enum class CoverageLevel { Function, Branch, CondDec, MultCond };

struct CoverageLevelName {
  CoverageLevel level;
  std::string_view option;  // the driver option: "-fc", ...
  std::string_view label;   // the radio button's text
};
extern const std::array<CoverageLevelName, 4> kCoverageLevels;

std::optional<CoverageLevel> coverage_level_from_option(std::string_view option);
std::string_view coverage_level_option(CoverageLevel level);

// What the dialog's controls hold.
struct ProjectChoices {
  bool instrument = false;
  CoverageLevel level = CoverageLevel::CondDec;
  bool metrics = false;
  bool html = false;
};

// Which controls may be used: every control but Enable Coverage follows it,
// and Generate HTML follows Enable Static Metrics as well.
struct ControlEnabling {
  bool coverage_level = false;  // the group and its four buttons
  bool metrics = false;         // the group and Enable Static Metrics
  bool html = false;            // Generate HTML
};
ControlEnabling control_enabling(const ProjectChoices& choices);

class ProjectSettings : public LastError {
 public:
  static constexpr std::string_view kFileName = "Spanrun.ini";

  // `project_dir` joined with the file name; no second separator when the
  // directory already ends in one.
  static std::string file_path(std::string_view project_dir);

  // Reads the file (defaults when it cannot be read), repairs values the
  // dialog could not show and sets the command prefix naming `driver_path`.
  void open(std::string_view project_dir, std::string_view driver_path);

  ProjectChoices choices() const;
  // Takes the control values into the store, as OK does.
  void apply(const ProjectChoices& choices);
  // Writes the whole store; false with the error text when it fails.
  bool save();

  const std::string& path() const { return path_; }
  // True when the file was read; false when the defaults were used.
  bool was_read() const { return was_read_; }
  const SettingsStore& store() const { return store_; }

 private:
  void repair();

  std::string path_;
  bool was_read_ = false;
  SettingsStore store_;
};

// The words a build puts in front of its tool command: the `command_prefix`
// line's values with each %key% word replaced by that key's value (dropped
// when the key has none). Empty when `instrument` is not "yes". Fails with a
// text when the file cannot be read or instruments without a prefix.
bool command_prefix_words(std::string_view project_dir, std::vector<std::string>& words, std::string& error);

}  // namespace spanlight
