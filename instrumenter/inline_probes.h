// The inline probes of the `posix` run-time library: the header written
// before the first definition in place of the probe prototypes, and the
// module's counter data written after its last definition, once the number
// of locations and every location's kind are known.
#pragma once

#include <string>
#include <vector>

#include "module_map.h"
#include "run_settings.h"

namespace spanlight {

// The offset variable's declaration (const, so that `location - offset`
// folds to the local location), the shared types and the probes.
std::string inline_probe_header(const RunSettings& settings);

// Per location: its data-key kind and how it is counted (the spanrun_info
// bits of runtime/probe_types.inc), from the records the probes left. A
// decision whose value is its only condition's (or that condition's
// inverted) counts both; the map keeps both records.
std::vector<unsigned char> location_info(const FileTable& files, unsigned locations);

// The arrays the probes count into and the description the offset module
// hands to the library, all hidden in the executable or shared library.
std::string module_data_text(const RunSettings& settings, const FileTable& files, unsigned locations);

}  // namespace spanlight
