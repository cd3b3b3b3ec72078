// The offset module's text: the run-time library's settings and one offset
// variable per instrumented module, in module-map-path order, as an RTIL
// configuration asks for it. The driver writes it at link time; the
// run-time library's tests write it with make_covmap.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "driver/rtil_config.h"

namespace spanlight::driver {

struct OffsetModuleEntry {
  std::string map_path;
  std::string offset_variable;
  std::uint32_t location_count = 0;
  int mcc_table_size = 0;
  // Of the original and the preprocessed file: they name the module's data.
  std::uint32_t original_checksum = 0;
  std::uint32_t source_checksum = 0;
};

// Per-build settings of the run-time library (the driver's defaults).
struct RtilSettings {
  int boot = 1;
  int trap_signals = 1;
  int hook_at_exit = 1;
  int use_vulture = 1;
};

struct OffsetModuleInput {
  std::time_t build_time = 0;
  std::string master_map_path;
  std::string results_file_name;
  RtilSettings settings;
  std::vector<OffsetModuleEntry> modules;  // any order; a repeated path counts once
};

// `text` between double quotes, with a backslash before each `\` and `"`.
std::string c_string_literal(std::string_view text);

// The modules ordered by map path, byte by byte, each path once.
std::vector<OffsetModuleEntry> ordered_modules(std::vector<OffsetModuleEntry> modules);

// The whole offset module, every line ending with a line feed.
std::string offset_module_text(const RtilConfig& configuration, const OffsetModuleInput& input);

}  // namespace spanlight::driver
