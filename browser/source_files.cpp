/*
 * Finds a module's source file for the browser and reads it as lines. find_source tries each place
 * in turn and takes the first that is a regular file: a relocation recorded in the Document, then
 * the module name as given, then the name joined to the master map's folder.
 */
#include "source_files.h"

#include <filesystem>
#include <fstream>

#include "support/pathname.h"

namespace spanlight::browser {
namespace {

// The error_code overload means a missing or unreadable path does not throw; it just counts as no
// file.
bool is_file(const std::string& path) {
  std::error_code failed;
  return std::filesystem::is_regular_file(path, failed);
}

}  // namespace

std::optional<std::string> find_source(const Document& document, const std::string& module_name) {
  if (const std::string* moved = document.relocated_source(module_name)) return *moved;
  if (is_file(module_name)) return module_name;
  const std::string beside = path::join(path::directory(document.master_map_path()), module_name);
  // The folder beside the master map is tried only when the document has a master map path.
  if (!document.master_map_path().empty() && is_file(beside)) return beside;
  return std::nullopt;
}

std::optional<std::vector<std::string>> read_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so a CRLF line keeps its carriage return until it is
    // stripped here; a carriage return elsewhere in the line stays.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace spanlight::browser
