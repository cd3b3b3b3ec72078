/*
 * Holds the fixed table of run-time library configurations and looks one up by name. The table is
 * a function-local static, built on the first call and kept until the program ends, so the
 * pointers that find_rtil_config hands out stay valid for the whole run.
 */
#include "driver/rtil_config.h"

namespace spanlight::driver {

const std::vector<RtilConfig>& rtil_configs() {
  static const std::vector<RtilConfig> table = {
      {
          "win32-msvc",
          "RTIL_WIN32",
          {"#pragma comment( lib, \"kernel32\" )", "#pragma comment( lib, \"user32\" )",
           "#define WIN32_LEAN_AND_MEAN", "#include <windows.h>"},
          "spanrun.lib",
          /*result_file_settings=*/true,
          /*mutex_array=*/true,
          /*result_table_declarations=*/false,
          /*trap_signals_setting=*/false,
          /*hook_at_exit_setting=*/false,
          /*vulture_setting=*/true,
          /*mcc_table=*/true,
          "unsigned long",
          "unsigned short",
          4,
          "CRITICAL_SECTION",
          {},
          /*module_data=*/false,
      },
      {
          "posix",
          "RTIL_POSIX",
          {},
          "libspanrun.a",
          /*result_file_settings=*/true,
          /*mutex_array=*/false,
          /*result_table_declarations=*/false,
          /*trap_signals_setting=*/true,
          /*hook_at_exit_setting=*/true,
          /*vulture_setting=*/true,
          /*mcc_table=*/true,
          "unsigned int",
          "unsigned short",
          8,
          "",
          {"-set:inline_probes"},
          /*module_data=*/true,
      },
  };
  return table;
}

// Linear search with an exact, case-sensitive comparison. The first entry whose name equals `name`
// wins, so "POSIX" or "posix " give null.
const RtilConfig* find_rtil_config(std::string_view name) {
  for (const RtilConfig& config : rtil_configs())
    if (config.name == name) return &config;
  return nullptr;
}

}  // namespace spanlight::driver
