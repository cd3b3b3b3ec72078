// The offset module's text for a set of instrumented modules: offset
// variables in module-map-path order and the run-time library's settings,
// for one of the run-time configurations. Tests link instrumented code with
// it until the driver writes offset modules itself; the driver's writer can
// take this code over unchanged.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace spanlight {

// One entry of the fixed table of run-time configurations.
struct RtilConfiguration {
  std::string name;
  std::string platform_macro;
  std::vector<std::string> prologue;  // lines, without line feeds
  std::string library_file;
  bool result_file_settings = false;
  bool mutex_array = false;
  bool result_table_declarations = false;
  bool trap_signals_setting = false;
  bool hook_at_exit_setting = false;
  bool vulture_setting = false;
  bool mcc_table = false;
  std::string uint32_type;
  std::string uint16_type;
  int size_type_size = 4;
  std::string mutex_type;  // empty: none
};

const RtilConfiguration& posix_configuration();
const RtilConfiguration& win32_msvc_configuration();

struct OffsetModuleEntry {
  std::string map_path;
  std::string offset_variable;
  std::uint32_t location_count = 0;
  int mcc_table_size = 0;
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
std::string offset_module_text(const RtilConfiguration& configuration, const OffsetModuleInput& input);

}  // namespace spanlight
