// What instcc's inline probes, the offset module and libspanrun agree on:
// the name of a module's counter data and the C text of the shared types
// and of the probes (kept in runtime/, where the library includes the types).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spanlight {

// The name of a module's counter data: its offset variable and the checksums
// of its original and preprocessed file, which instcc knows before it writes
// the first probe. Two modules that share an offset variable but not their
// text get different names; both names derive from what the map keeps.
std::string probe_data_name(std::string_view offset_variable, std::uint32_t original_checksum,
                            std::uint32_t source_checksum);

// runtime/probe_types.inc: the types the probes and the library share.
std::string_view probe_types_text();
// runtime/inline_probes.inc: the probes, with SPANRUN_MODULE and
// SPANRUN_OFFSET to be replaced by the data name and the offset variable.
std::string_view inline_probes_text();

}  // namespace spanlight
