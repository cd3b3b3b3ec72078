// Module maps as the driver and the loaders read them, and each map read
// back written again: the writer must take whatever the reader kept.
#include <sstream>

#include "fuzz_input.h"
#include "instrumenter/map_reader.h"
#include "instrumenter/map_writer.h"
#include "support/filterman.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spanlight;
  std::istringstream in{std::string(fuzz::as_text(data, size))};
  MapReader reader(fuzz::null_stream());
  static const fuzz::MemoryFile empty_filter("");
  static const Filter include_all(empty_filter.path(), fuzz::null_stream());
  for (int maps = 0; maps < 64 && in; ++maps) {
    ModuleMap map;
    const MapReadEnd end = reader.read(in, map);
    const std::string text = module_map_text(map, include_all);
    if (text.empty()) __builtin_trap();
    if (end != MapReadEnd::kSeparator) break;
  }
  std::istringstream header{std::string(fuzz::as_text(data, size))};
  ModuleMap map;
  reader.read(header, map, /*header_only=*/true);
  return 0;
}
