/*
 * Builds a module's counter-data name: "spanrun_", the offset variable, an underscore, then both
 * checksums as eight lowercase hex digits each, e.g. "spanrun_x_000000010000001f".
 */
#include "support/probe_data.h"

#include <cstdio>

namespace spanlight {

std::string probe_data_name(std::string_view offset_variable, std::uint32_t original_checksum,
                            std::uint32_t source_checksum) {
  char checksums[24];
  std::snprintf(checksums, sizeof checksums, "_%08lx%08lx", static_cast<unsigned long>(original_checksum),
                static_cast<unsigned long>(source_checksum));
  return "spanrun_" + std::string(offset_variable) + checksums;
}

}  // namespace spanlight
