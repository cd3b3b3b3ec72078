/*
 * Turns command-line words into RunSettings: coverage options OR bits into a level, other flags
 * set booleans, and `-config:`, `-set:` and `-unset:` edit configuration properties. A rejected
 * configuration word is reported and sets status -1, but parsing goes on, so every bad word is
 * reported. After the loop the level is normalised and language and other settings are derived
 * from the properties.
 */
#include "options.h"

#include <ostream>
#include <string_view>

#include "configurations.h"

namespace spanlight {
namespace {

constexpr std::string_view kConfigPrefix = "-config:";
constexpr std::string_view kSetPrefix = "-set:";
constexpr std::string_view kUnsetPrefix = "-unset:";

bool starts_with(std::string_view word, std::string_view prefix) {
  return word.substr(0, prefix.size()) == prefix;
}

}  // namespace

OptionOutcome parse_options(const std::vector<std::string>& options, RunSettings& settings,
                            std::ostream& diagnostics) {
  OptionOutcome outcome;
  Configurations configurations;
  std::uint32_t& level = settings.coverage_level;
  // Starting at 0 lets `normalised_level` tell that no coverage option was given.
  level = 0;
  for (const std::string& option : options) {
    const std::string_view word = option;
    if (word == "-mcc") {
      // Bits accumulate, so `-dc` followed by `-cdc` gives 0x0A | 0x0E = 0x0E.
      level |= 0x1E;
    } else if (word == "-cdc") {
      level |= 0x0E;
    } else if (word == "-dc" || word == "-bc") {
      level |= 0x0A;
    } else if (word == "-sc") {
      // Assigns rather than ORs, dropping bits from earlier words; later words still add theirs.
      level = 0x09;
    } else if (word == "-block" || word == "-fc" || word == "-feec") {
      level |= 0x08;
    } else if (word == "-no-block") {
      // Accepted; changes nothing.
    } else if (word == "-no-cov") {
      // ORing any other coverage bits into 0xFFFF leaves 0xFFFF, which normalisation turns into 0;
      // only a later `-sc` undoes it.
      level |= 0xFFFF;
    } else if (word == "-s") {
      settings.statistics = true;
    } else if (word == "-stl") {
      outcome.standard_type_names = true;
    } else if (word == "-met") {
      settings.metrics = true;
    } else if (word == "-html") {
      // HTML output implies metrics.
      settings.metrics = true;
      settings.html = true;
    } else if (starts_with(word, kConfigPrefix)) {
      const std::string_view name = word.substr(kConfigPrefix.size());
      if (!configurations.apply(name, settings.properties)) {
        diagnostics << "Error : invalid configuration \"" << name << "\"\n";
        outcome.status = -1;
      }
    } else if (starts_with(word, kSetPrefix)) {
      const std::string_view name = word.substr(kSetPrefix.size());
      if (!configurations.set(name, settings.properties)) {
        diagnostics << "Error : invalid configuration property \"" << name << "\"\n";
        outcome.status = -1;
      }
    } else if (starts_with(word, kUnsetPrefix)) {
      const std::string_view name = word.substr(kUnsetPrefix.size());
      if (!configurations.unset(name, settings.properties)) {
        diagnostics << "Error : invalid configuration property \"" << name << "\"\n";
        outcome.status = -1;
      }
    } else {
      // Unknown words only warn; the status stays as it was.
      diagnostics << "**Warning : option " << word << " ignored\n";
    }
  }
  level = normalised_level(level);
  derive_from_properties(settings);
  return outcome;
}

std::uint32_t normalised_level(std::uint32_t level) {
  // With no coverage word the default is 0x0E; the 0xFFFF check comes second, so an empty level
  // never becomes 0.
  if (level == 0) level = 0x0E;
  if (level == 0xFFFF) level = 0;
  // The block bit never survives into the returned level.
  return level & ~static_cast<std::uint32_t>(kBlockBit);
}

void derive_from_properties(RunSettings& settings) {
  // C++ only when the property is present, otherwise C.
  settings.language = settings.properties.has(kCppLanguageProperty) ? Language::kCpp : Language::kC;
  settings.use_cdecl = settings.properties.has(kUseCdeclProperty);
  settings.collapse_backslashes = settings.properties.has(kCollapseBackslashesProperty);
  settings.inline_probes = settings.properties.has(kInlineProbesProperty);
}

std::optional<MapCoverage> coverage_of_level(std::uint32_t level) {
  // The strongest kind present wins: 0x1E reports multiple-condition even though it also holds the
  // decision bits.
  if (level & kMultipleConditionBit) return MapCoverage::kMultipleCondition;
  if (level & kConditionBit) return MapCoverage::kConditionDecision;
  if (level & kDecisionBit) return MapCoverage::kDecision;
  if (level & kFunctionBit) return MapCoverage::kFunction;
  // No coverage word is written when none of the four bits is set, for example after `-no-cov`.
  return std::nullopt;
}

}  // namespace spanlight
