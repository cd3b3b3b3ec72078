/*
 * Translates between the project settings file and ProjectChoices: open loads the file or writes
 * defaults, repairs values it does not accept and always rewrites the command_prefix line; choices
 * reads the store, apply writes into it and save puts it on disk, passing the store's error text
 * upward. command_prefix_words loads the file on its own and expands that line into the driver's
 * command words.
 */
#include "project_settings.h"

#include "pathname.h"

namespace spanlight {

// The one mapping between levels, the option text stored under cov_level, and display names; both
// lookups below walk it.
const std::array<CoverageLevelName, 4> kCoverageLevels = {{
    {CoverageLevel::Function, "-fc", "Function Coverage"},
    {CoverageLevel::Branch, "-bc", "Branch Coverage"},
    {CoverageLevel::CondDec, "-cdc", "Cond/Dec Coverage"},
    {CoverageLevel::MultCond, "-mcc", "Mult. Cond Coverage"},
}};

namespace {

constexpr std::string_view kInstrument = "instrument";
constexpr std::string_view kCoverageLevelKey = "cov_level";
constexpr std::string_view kMetricsFlag = "metrics_flag";
constexpr std::string_view kHtmlFlag = "html_flag";
constexpr std::string_view kCommandPrefix = "command_prefix";
constexpr std::string_view kMetricsValue = "-met";
constexpr std::string_view kHtmlValue = "-html";

// False when the key is absent as well as when its value differs.
bool has_value(const SettingsStore& store, std::string_view key, std::string_view value) {
  std::string actual;
  return store.get(key, actual) && actual == value;
}

}  // namespace

std::optional<CoverageLevel> coverage_level_from_option(std::string_view option) {
  for (const CoverageLevelName& name : kCoverageLevels)
    if (name.option == option) return name.level;
  return std::nullopt;
}

std::string_view coverage_level_option(CoverageLevel level) {
  for (const CoverageLevelName& name : kCoverageLevels)
    if (name.level == level) return name.option;
  // A level missing from the table is written as the Cond/Dec option.
  return "-cdc";
}

ControlEnabling control_enabling(const ProjectChoices& choices) {
  ControlEnabling enabling;
  enabling.coverage_level = choices.instrument;
  enabling.metrics = choices.instrument;
  // HTML output is offered only together with metrics, and both only when instrumenting.
  enabling.html = choices.instrument && choices.metrics;
  return enabling;
}

std::string ProjectSettings::file_path(std::string_view project_dir) {
  return path::join(project_dir, kFileName);
}

void ProjectSettings::open(std::string_view project_dir, std::string_view driver_path) {
  path_ = file_path(project_dir);
  store_ = SettingsStore();
  was_read_ = store_.load(path_);
  if (was_read_) {
    repair();
  } else {
    store_.set(kInstrument, "no");
    store_.set(kCoverageLevelKey, "-cdc");
    store_.clear(kMetricsFlag);
    store_.clear(kHtmlFlag);
  }
  // Rewritten on every open with the current driver path and three %key% placeholders, which
  // command_prefix_words later replaces with those keys' values.
  store_.set_line({std::string(kCommandPrefix), std::string(driver_path), "%cov_level%", "%metrics_flag%",
                   "%html_flag%"});
}

void ProjectSettings::repair() {
  std::string value;
  // Each step replaces only a missing or unrecognised value, leaving valid settings as read; the
  // last step drops the HTML flag when no metrics flag can be read.
  if (!store_.get(kInstrument, value)) store_.set(kInstrument, "no");
  if (!store_.get(kCoverageLevelKey, value) || !coverage_level_from_option(value))
    store_.set(kCoverageLevelKey, "-cdc");
  if (store_.find(kMetricsFlag) && !has_value(store_, kMetricsFlag, kMetricsValue)) store_.clear(kMetricsFlag);
  if (store_.find(kHtmlFlag) && !has_value(store_, kHtmlFlag, kHtmlValue)) store_.clear(kHtmlFlag);
  if (has_value(store_, kHtmlFlag, kHtmlValue) && !store_.get(kMetricsFlag, value)) store_.clear(kHtmlFlag);
}

ProjectChoices ProjectSettings::choices() const {
  ProjectChoices choices;
  choices.instrument = has_value(store_, kInstrument, "yes");
  std::string level;
  // A missing cov_level leaves the level ProjectChoices starts with; an unrecognised one gives
  // Cond/Dec.
  if (store_.get(kCoverageLevelKey, level))
    choices.level = coverage_level_from_option(level).value_or(CoverageLevel::CondDec);
  choices.metrics = has_value(store_, kMetricsFlag, kMetricsValue);
  choices.html = has_value(store_, kHtmlFlag, kHtmlValue);
  return choices;
}

// Changes only the store in memory; nothing reaches disk until save.
void ProjectSettings::apply(const ProjectChoices& choices) {
  store_.set(kInstrument, choices.instrument ? "yes" : "no");
  store_.set(kCoverageLevelKey, coverage_level_option(choices.level));
  if (choices.metrics)
    store_.set(kMetricsFlag, kMetricsValue);
  else
    store_.clear(kMetricsFlag);
  if (choices.html)
    store_.set(kHtmlFlag, kHtmlValue);
  else
    store_.clear(kHtmlFlag);
}

bool ProjectSettings::save() {
  if (!store_.save(path_)) return fail(store_.last_error());
  // Clears any earlier failure text, so last_error describes only a failed latest save.
  clear_error();
  return true;
}

bool command_prefix_words(std::string_view project_dir, std::vector<std::string>& words, std::string& error) {
  words.clear();
  const std::string path = ProjectSettings::file_path(project_dir);
  SettingsStore store;
  if (!store.load(path)) {
    error = store.last_error();
    return false;
  }
  // Not instrumenting is a success with an empty word list.
  if (!has_value(store, kInstrument, "yes")) return true;
  const SettingsStore::Line* prefix = store.find(kCommandPrefix);
  if (!prefix || prefix->size() < 2) {
    error = "The " + std::string(kCommandPrefix) + " line of " + path + " names no driver";
    return false;
  }
  // Index 0 holds the key word itself, so the words begin with the driver path.
  for (std::size_t i = 1; i < prefix->size(); ++i) {
    const std::string& word = (*prefix)[i];
    // A word longer than two characters enclosed in '%' names a key: its value is added when
    // non-empty, otherwise the word is dropped; with cov_level "-mcc", metrics "-met" and no HTML
    // flag, the line gives the driver, -mcc and -met.
    if (word.size() > 2 && word.front() == '%' && word.back() == '%') {
      std::string value;
      if (store.get(std::string_view(word).substr(1, word.size() - 2), value) && !value.empty())
        words.push_back(value);
      continue;
    }
    words.push_back(word);
  }
  return true;
}

}  // namespace spanlight
