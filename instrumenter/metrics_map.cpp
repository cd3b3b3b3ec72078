/*
 * Holds the metrics gathered for one module and folds them into its map just before the file
 * blocks are written. number_record ties each function record to a function number. write_into
 * then renumbers files to the map's list, attaches each function's metrics tail, groups free
 * functions into per-file "{file}" classes and stores the class records as the objects text.
 * start_module must run between modules, because otherwise both the manager and the number table
 * carry over.
 */
#include "metrics_map.h"

#include <vector>

#include "map_writer.h"
#include "metrics_text.h"
#include "support/filterman.h"

namespace spanlight {

void ModuleMetrics::start_module() {
  manager_.clear();
  numbers_.clear();
}

std::optional<std::uint32_t> ModuleMetrics::record_number(std::size_t file, std::size_t record) const {
  const auto it = numbers_.find({file, record});
  if (it == numbers_.end()) return std::nullopt;
  return it->second;
}

void ModuleMetrics::write_into(ModuleMap& map, const Filter& filter) {
  const std::vector<std::size_t> written = written_files(map.files, filter);
  // Example: with blocks for table files 0 and 2 out of four, list_number becomes {0, 3, 1, 5}.
  // Files without a block get written.size() plus their index, which lies past the list's last
  // number, 1.
  std::vector<std::uint32_t> list_number(map.files.file_count());
  for (std::size_t i = 0; i < list_number.size(); ++i)
    list_number[i] = static_cast<std::uint32_t>(written.size() + i);
  for (std::size_t s = 0; s < written.size(); ++s)
    if (written[s] < list_number.size()) list_number[written[s]] = static_cast<std::uint32_t>(s);
  // File numbers beyond the table are left as they are. Each call renumbers again, so file numbers
  // must still be table indexes when this is called.
  auto renumbered = [&list_number](std::uint32_t file) {
    return file < list_number.size() ? list_number[file] : file;
  };
  for (const auto& [number, function] : manager_.functions()) function->file_number = renumbered(function->file_number);
  for (const auto& [key, c] : manager_.classes())
    if (c) c->file_number = renumbered(c->file_number);

  for (std::size_t s = 0; s < written.size(); ++s) {
    if (written[s] >= map.files.file_count()) continue;
    FileRecords& file = map.files.file(written[s]);
    for (std::size_t r = 0; r < file.functions.size(); ++r) {
      const std::optional<std::uint32_t> number = record_number(written[s], r);
      FunctionMetrics* function = number ? manager_.find_function(*number) : nullptr;
      if (!function) continue;
      // finalise does nothing for a function that was already finalised, for example at
      // end_function.
      function->finalise();
      file.functions[r].metrics_tail = metrics_tail(*function);
      // A function of a namespace (`N::f`) that no class owns is free too.
      if (!is_free_function(function->name) && manager_.is_method(*number)) continue;
      const std::string entry_name = "{file}" + file.name;
      ClassMetrics& entry = manager_.find_or_create_class(entry_name, entry_name, 1);
      entry.file_number = static_cast<std::uint32_t>(s);
      entry.add_method(*function);
    }
  }
  // A library's classes stay out of the map as its files do.
  map.objects = class_records_text(manager_, static_cast<std::uint32_t>(written.size()));
}

// Built on the first call and shared for the rest of the process.
ModuleMetrics& module_metrics() {
  static ModuleMetrics metrics;
  return metrics;
}

}  // namespace spanlight
