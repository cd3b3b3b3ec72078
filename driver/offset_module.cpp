#include "driver/offset_module.h"

#include <algorithm>

#include "support/probe_data.h"

namespace spanlight::driver {

std::string c_string_literal(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::vector<OffsetModuleEntry> ordered_modules(std::vector<OffsetModuleEntry> modules) {
  // Byte order: compare as unsigned characters, as strcmp does.
  auto less = [](const OffsetModuleEntry& a, const OffsetModuleEntry& b) {
    return std::lexicographical_compare(
        a.map_path.begin(), a.map_path.end(), b.map_path.begin(), b.map_path.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  };
  std::stable_sort(modules.begin(), modules.end(), less);
  std::vector<OffsetModuleEntry> unique;
  for (auto& m : modules)
    if (unique.empty() || unique.back().map_path != m.map_path) unique.push_back(std::move(m));
  return unique;
}

namespace {

std::string local_time_text(std::time_t t) {
  std::tm parts{};
  char buffer[64];
  if (localtime_r(&t, &parts) == nullptr) return "";
  // The identification line has always shown a two-digit year.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
  std::size_t n = std::strftime(buffer, sizeof buffer, "%m/%d/%y %I:%M:%S %p", &parts);
#pragma GCC diagnostic pop
  return std::string(buffer, n);
}

void line(std::string& out, const std::string& text) {
  out += text;
  out += '\n';
}

void result_tables(std::string& out, const RtilConfig& c, std::uint64_t n, std::uint64_t m) {
  line(out, "typedef " + c.uint32_type + " UInt32;");
  line(out, "typedef " + c.uint16_type + " UInt16;");
  line(out, "#ifndef RTIL_SIZE_TYPE_DEFINED");
  line(out, "#define RTIL_SIZE_TYPE_DEFINED");
  line(out, "typedef unsigned long RTIL_size_type;");
  line(out, "typedef long RTIL_ptrdiff_type;");
  line(out, "#endif");
  line(out, "");
  std::string plain = "  " + c.uint16_type + " type;\n  char hit_true;\n  char hit_false;\n";
  std::string mcc = c.mcc_table ? "  RTIL_size_type offset;\n  " + c.uint16_type + " cond_count;\n  " +
                                      c.uint16_type + " full_rows;\n"
                                : "";
  out += "struct ResultRecord\n{\n";
  out += c.size_type_size == 4 ? plain + mcc : mcc + plain;
  out += "};\n";
  line(out, "");
  line(out, "struct ResultRecord RTIL_res_table[" + std::to_string(n) + "];");
  if (c.mcc_table) line(out, "char RTIL_mcc_table_mem[" + std::to_string(m) + "];");
  line(out, "");
}

// Every module's counter data with its offset, for the library: a weak
// reference, so that a module of an archive that the link leaves out is not
// pulled in (its entry is null, as is that of a module whose probes call the
// library).
void module_data_list(std::string& out, const std::vector<OffsetModuleEntry>& modules) {
  out += probe_types_text();
  const std::string hidden = "__attribute__((visibility(\"hidden\"))) ";
  std::vector<std::string> names;
  for (const auto& module : modules) {
    names.push_back(probe_data_name(module.offset_variable, module.original_checksum, module.source_checksum));
    line(out, "extern const struct spanrun_module_data " + names.back() +
                  " __attribute__((weak, visibility(\"hidden\")));");
  }
  if (!modules.empty()) {
    line(out, hidden + "const struct spanrun_module_entry RTIL_module_data[] = {");
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < modules.size(); ++i) {
      line(out, "  {&" + names[i] + ", " + std::to_string(offset) + "u, " + std::to_string(modules[i].location_count) +
                    "u},");
      offset += modules[i].location_count;
    }
    line(out, "};");
  }
  line(out, hidden + "const unsigned int RTIL_module_count = " + std::to_string(modules.size()) + ";");
  // Takes the library's start and exit hooks into the link.
  line(out, "extern const char spanrun_lifecycle __attribute__((visibility(\"hidden\")));");
  line(out, hidden + "const char *const RTIL_library = &spanrun_lifecycle;");
}

}  // namespace

std::string offset_module_text(const RtilConfig& c, const OffsetModuleInput& input) {
  const std::vector<OffsetModuleEntry> modules = ordered_modules(input.modules);
  std::uint64_t n = 0;
  std::uint64_t m = 1;
  for (const auto& module : modules) {
    n += module.location_count;
    m += static_cast<std::uint64_t>(std::max(module.mcc_table_size, 0));
  }
  if (n == 0) n = 1;
  const RtilSettings& s = input.settings;

  std::string out;
  line(out, "/*");
  line(out, " * Coverage offset module");
  line(out, " * Written by Spanlight when the program was linked; do not edit.");
  line(out, " */");
  line(out, "");
  for (const auto& text : c.prologue) line(out, text);
  line(out, "");
  line(out, "char RTIL_covmap_id[] = \"@(//)CovInstr " + local_time_text(input.build_time) + "\";");
  line(out, c.uint32_type + " RTIL_build_time = " + std::to_string(static_cast<long long>(input.build_time)) + ";");
  line(out, "char RTIL_mmp_name[] = " + c_string_literal(input.master_map_path) + ";");
  line(out, c.uint32_type + " RTIL_num_elements = " + std::to_string(n) + ";");
  if (c.mcc_table) line(out, c.uint32_type + " RTIL_mcc_table_size = " + std::to_string(m) + ";");
  line(out, "int RTIL_boot = " + std::to_string(s.boot) + ";");
  if (c.result_file_settings) {
    line(out, "char RTIL_res_filename[] = " + c_string_literal(input.results_file_name) + ";");
    line(out, "char RTIL_env_resdir[] = \"CW_RESDIR\";");
    line(out, "char RTIL_env_verbose[] = \"CW_VERBOSE\";");
    line(out, "char RTIL_env_home[] = \"CW_HOME\";");
  }
  if (c.trap_signals_setting) line(out, "int RTIL_trap_signals = " + std::to_string(s.trap_signals) + ";");
  if (c.hook_at_exit_setting) line(out, "int RTIL_hook_at_exit = " + std::to_string(s.hook_at_exit) + ";");
  if (c.vulture_setting) line(out, "int RTIL_use_vulture = " + std::to_string(s.use_vulture) + ";");
  line(out, "");
  std::uint64_t offset = 0;
  for (const auto& module : modules) {
    line(out, "int " + module.offset_variable + " = " + std::to_string(offset) + ";");
    offset += module.location_count;
  }
  line(out, "");
  if (c.result_table_declarations) result_tables(out, c, n, m);
  if (c.mutex_array && c.mcc_table && !c.mutex_type.empty())
    line(out, c.mutex_type + " RTIL_mutexes[" + std::to_string(n) + "];");
  if (c.module_data) module_data_list(out, modules);
  return out;
}

}  // namespace spanlight::driver
