// make_covmap: writes the `posix` offset module for the modules whose maps
// are named, as the driver does at link time.
//
//   make_covmap [--boot N] [--trap-signals N] [--hook-at-exit N] [--vulture N]
//               [--build-time T] --mmp MASTER_MAP [--results NAME] OUTPUT MAP...
//
// Each map's header gives the offset variable, the location count and the
// multiple-condition table size. The results file name defaults to the
// master map's base name with the extension "cvr".
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "driver/offset_module.h"
#include "map_reader.h"
#include "support/pathname.h"

namespace {

int usage() {
  std::cerr << "usage: make_covmap [--boot N] [--trap-signals N] [--hook-at-exit N] [--vulture N]\n"
               "                   [--build-time T] --mmp MASTER_MAP [--results NAME] OUTPUT MAP...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  spanlight::driver::OffsetModuleInput input;
  input.build_time = std::time(nullptr);
  std::string output;
  std::vector<std::string> maps;
  for (int i = 1; i < argc; i++) {
    std::string_view a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--boot" && (v = value())) {
      input.settings.boot = std::atoi(v);
    } else if (a == "--trap-signals" && (v = value())) {
      input.settings.trap_signals = std::atoi(v);
    } else if (a == "--hook-at-exit" && (v = value())) {
      input.settings.hook_at_exit = std::atoi(v);
    } else if (a == "--vulture" && (v = value())) {
      input.settings.use_vulture = std::atoi(v);
    } else if (a == "--build-time" && (v = value())) {
      input.build_time = static_cast<std::time_t>(std::strtoll(v, nullptr, 10));
    } else if (a == "--mmp" && (v = value())) {
      input.master_map_path = v;
    } else if (a == "--results" && (v = value())) {
      input.results_file_name = v;
    } else if (a.substr(0, 2) == "--") {
      return usage();
    } else if (output.empty()) {
      output = a;
    } else {
      maps.emplace_back(a);
    }
  }
  if (output.empty() || input.master_map_path.empty()) return usage();
  if (input.results_file_name.empty())
    input.results_file_name =
        spanlight::path::replace_extension(spanlight::path::base_name(input.master_map_path), "cvr");

  for (const auto& path : maps) {
    spanlight::ModuleMap map;
    spanlight::MapReader reader;
    if (!reader.read_file(path, map, true)) {
      std::cerr << "make_covmap: Couldn't read map file '" << path << "'\n";
      return 1;
    }
    input.modules.push_back({path, map.offset_variable, map.location_count, map.mcc_table_size,
                             map.original_checksum, map.source_checksum});
  }
  std::ofstream out(output, std::ios::binary);
  out << spanlight::driver::offset_module_text(*spanlight::driver::find_rtil_config("posix"), input);
  if (!out.flush()) {
    std::cerr << "make_covmap: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
