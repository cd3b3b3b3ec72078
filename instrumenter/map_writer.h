// Writes a module map and the identification strings that go at
// the end of the instrumented source. The writer reports nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module_map.h"

namespace spanlight {

class Filter;

// The two identification strings, with S = `offset_variable` without its
// first five characters and M = `map_name` with every backslash doubled.
// `module_local` makes them static and kept (gcc's `used`): the link scan
// still finds them in objects and archives, but no other object sees them,
// so two modules of one name compiled in one second link together, and
// libtool's scan of global symbols, which declares each again, leaves them out.
std::string identification_strings(const std::string& map_name, const std::string& offset_variable,
                                   std::uint32_t original_checksum, std::uint32_t source_checksum,
                                   std::uint32_t token_checksum, unsigned location_count,
                                   bool module_local = false);

// The modification time of `path` in seconds since 1970, -1 when it cannot
// be read.
long modification_time_of(const std::string& path);

// The file indexes that get a file block: 0, then every file from index 1 on
// that `filter` includes, in index order.
std::vector<std::size_t> written_files(const FileTable& files, const Filter& filter);

// Sections 1 to 8: "#module_name" to "#includes" (derived from the file
// table and the filter; `map.includes` is not looked at).
void append_map_header(std::string& out, const ModuleMap& map, const Filter& filter);
// Section 9: the file blocks, then "#objects" when `map.objects` is set.
void append_map_files(std::string& out, const ModuleMap& map, const Filter& filter);
// Both.
std::string module_map_text(const ModuleMap& map, const Filter& filter);

// The word of "#coverages" ("mcc", "cdc", "dc", "fc", empty for none).
const char* coverage_word(MapCoverage coverage);

}  // namespace spanlight
