// instcc's options: every word before the six positional
// arguments, compared whole and case-sensitively, in argument order.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "module_map.h"
#include "run_settings.h"

namespace spanlight {

struct OptionOutcome {
  // 0, or -1 when an unknown configuration or property was named.
  int status = 0;
  // `-stl` was given (the standard type names are added in any case).
  bool standard_type_names = false;
};

// `-met` adds the static metrics to the module map; `-html` does too and
// writes the class page next to the map, named after it: x.cwm gives x.html.
//
// Parses `options` into `settings`: warnings and errors go to `diagnostics`
// ("**Warning : option %s ignored", "Error : invalid configuration ..."); an
// error does not stop parsing. Then normalises the level and derives the
// language and the two flags from the property set.
OptionOutcome parse_options(const std::vector<std::string>& options, RunSettings& settings,
                            std::ostream& diagnostics);

// After the last option: 0 becomes 0x0E; then exactly 0xFFFF becomes 0; then
// the block bit (0x20) is cleared.
std::uint32_t normalised_level(std::uint32_t level);

// Language (property 103), use-cdecl (104) and collapse-backslashes (105).
void derive_from_properties(RunSettings& settings);

// The word of a map's "#coverages" section for a level: the highest kind
// present, tested in the order mcc, cdc, dc, fc; nullopt for none of them.
std::optional<MapCoverage> coverage_of_level(std::uint32_t level);

}  // namespace spanlight
