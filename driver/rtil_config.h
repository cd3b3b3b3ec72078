// The table of run-time library (RTIL) configurations: how the offset
// module is written for one platform and which library file the link adds.
// A tool options file (`rtil_config`, `use_rtil_config`) or -rtil-config
// selects one by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace spanlight::driver {

struct RtilConfig {
  std::string name;
  std::string platform_macro;
  std::vector<std::string> prologue;  // lines written after the comment block
  std::string library_file;           // below CW_HOME/lib
  bool result_file_settings;
  bool mutex_array;
  bool result_table_declarations;
  bool trap_signals_setting;
  bool hook_at_exit_setting;
  bool vulture_setting;
  bool mcc_table;
  std::string uint32_type;
  std::string uint16_type;
  int size_type_size;
  std::string mutex_type;  // empty: none
  // Modules count inline into their own arrays: instcc gets these flags and
  // the offset module lists every module's data for the library.
  std::vector<std::string> instrumenter_flags;
  bool module_data = false;
};

// `win32-msvc` and `posix`, or null for another name.
const RtilConfig* find_rtil_config(std::string_view name);
const std::vector<RtilConfig>& rtil_configs();

}  // namespace spanlight::driver
