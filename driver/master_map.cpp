/*
 * Collects the instrumented modules of one link and writes the offset module and the master map.
 * collect scans each input for identification strings; add checks each one against its module
 * map's header and keeps one entry per map path. modules_ stays sorted by map path byte by byte,
 * so a module's position gives its number in both outputs. write must follow collect, and it backs
 * up any existing master map before replacing it.
 */
#include "driver/master_map.h"

#include <algorithm>
#include <istream>
#include <sstream>

#include "driver/file_system.h"
#include "driver/messages.h"
#include "driver/module_scan.h"
#include "map_reader.h"
#include "support/pathname.h"

namespace spanlight::driver {

namespace {

// Only the low 28 bits of a map's location count are compared with the identification string's
// count. For example, a map count of 0x10000005 matches a string count of 5.
constexpr std::uint32_t kLocationCountMask = 0x0FFFFFFF;  // the strings carry 28 bits

// Compares bytes as unsigned, so the order does not depend on whether char is signed; bytes above
// 0x7F sort after ASCII ones.
bool byte_less(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace

OffsetModuleGenerator::OffsetModuleGenerator(const FileSystem& files, Messages& messages, const RtilConfig& config,
                                             RtilSettings settings)
    : files_(files), messages_(messages), config_(config), settings_(settings) {}

bool OffsetModuleGenerator::collect(const std::vector<std::string>& files) {
  for (const std::string& file : files)
    if (!scan(file)) return false;
  return true;
}

bool OffsetModuleGenerator::scan(const std::string& path) {
  std::string reason;
  std::unique_ptr<std::istream> in = files_.open_binary(path, reason);
  if (!in) return fail("Couldn't open '" + path + "': " + reason);
  ScanResult found;
  if (!scan_identifications(*in, found)) return fail("Couldn't open '" + path + "': read error");
  // Once a file is found to carry an offset module, the whole file is skipped, not just one of its
  // strings.
  if (found.has_offset_module) {
    messages_.verbose("`%s' carries its own offset module: its modules are not counted here", {path});
    return true;
  }
  for (const std::string& text : found.texts)
    if (!add(path, text)) return false;
  return true;
}

bool OffsetModuleGenerator::add(const std::string& file, const std::string& text) {
  // Strings that do not parse as an identification are skipped and do not count as errors.
  const auto id = parse_identification(text);
  if (!id) return true;  // another string, such as the module's other one
  std::string content;
  if (!files_.read_file(id->map_path, content)) return fail("Couldn't read map file '" + id->map_path + "'");
  std::istringstream in(content);
  ModuleMap map;
  // Only the header is read; it supplies the checksums, location count, offset variable and table
  // size used below.
  MapReader().read(in, map, /*header_only=*/true);
  const auto before = [](const ModuleEntry& m, const std::string& p) { return byte_less(m.map_path, p); };
  // A binary search in the same byte order keeps modules_ sorted, and `place` is also the
  // insertion point used at the end.
  const auto place = std::lower_bound(modules_.begin(), modules_.end(), id->map_path, before);
  const bool seen = place != modules_.end() && place->map_path == id->map_path;
  const std::string mismatch = "Object/Library file '" + file + "' does not match map file '" + id->map_path + "'";
  if (map.original_checksum != id->checksums[0] || map.source_checksum != id->checksums[1] ||
      map.token_checksum != id->checksums[2]) {
    // An earlier input of this link is the module the map describes now:
    // this one is an older compile of a source of the same name whose map
    // that compile wrote again (libtool's check of its nm pipe links a
    // renamed conftest.o with a new conftest.c). It has no map left.
    if (seen) {
      messages_.warning("%s (CRC mismatch): an older compile of `%s', left out", {mismatch, place->map_path});
      return true;
    }
    return fail(mismatch + " (CRC mismatch)");
  }
  // The location count is checked only once all three checksums agree.
  if ((map.location_count & kLocationCountMask) != id->location_count)
    return fail(mismatch + " (number of locations mismatch)");
  // A repeated path whose map matches is counted once; the first input that named it made the
  // entry.
  if (seen) return true;  // seen in an earlier input
  ModuleEntry entry;
  entry.map_path = id->map_path;
  entry.offset_variable = map.offset_variable;
  // The stored location count comes from the identification string, while the other fields come
  // from the map.
  entry.location_count = static_cast<std::uint32_t>(id->location_count);
  entry.mcc_table_size = map.mcc_table_size;
  std::copy(std::begin(id->checksums), std::end(id->checksums), std::begin(entry.checksums));
  modules_.insert(place, std::move(entry));
  return true;
}

bool OffsetModuleGenerator::write(const std::string& offset_module_path, const std::string& master_map_path,
                                  std::time_t build_time) {
  OffsetModuleInput input;
  input.build_time = build_time;
  input.master_map_path = master_map_path;
  // For example, the master map "out/prog.mmp" gives the results file "prog.cvr".
  input.results_file_name = path::replace_extension(path::base_name(master_map_path), "cvr");
  input.settings = settings_;
  for (const ModuleEntry& m : modules_)
    input.modules.push_back(
        {m.map_path, m.offset_variable, m.location_count, m.mcc_table_size, m.checksums[0], m.checksums[1]});
  std::string reason;
  if (!files_.write_file(offset_module_path, offset_module_text(config_, input), reason))
    return fail("Couldn't open offset module file '" + offset_module_path + "' for output: " + reason);
  // The offset module is written first; if that fails, any existing master map is left untouched.
  return write_master_map(master_map_path, build_time);
}

bool OffsetModuleGenerator::back_up_master_map(const std::string& path) {
  std::string reason;
  std::unique_ptr<std::istream> in = files_.open_binary(path, reason);
  if (!in) return fail("Couldn't open master map file '" + path + "'");
  std::string line;
  if (!std::getline(*in, line)) return fail("Couldn't read line from master map file '" + path + "'");
  // Closes the file before it is renamed below.
  in.reset();
  // A trailing CR from a line that ends in CRLF is dropped, so the digit scan starts at the line's
  // real end.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::size_t digits = line.size();
  while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9') --digits;
  if (digits == line.size()) return fail("Couldn't extract timestamp from master map file '" + path + "'");
  // The run of digits at the end of the first line becomes the backup's extension. A header ending
  // in "4 12345" gives "12345".
  const std::string backup = path::replace_extension(path, line.substr(digits));
  if (!files_.rename(path, backup, reason))
    return fail("Couldn't back up existing master map file '" + path + "'");
  messages_.verbose("Keeping the previous master map as `%s'", {backup});
  return true;
}

bool OffsetModuleGenerator::write_master_map(const std::string& path, std::time_t build_time) {
  // An existing file is backed up first; if the backup fails, nothing is read or written.
  if (files_.exists(path) && !back_up_master_map(path)) return false;
  std::vector<std::string> maps;
  for (const ModuleEntry& module : modules_) {
    std::string content;
    if (!files_.read_file(module.map_path, content))
      return fail("Couldn't open map file '" + module.map_path + "' for input");
    maps.push_back(std::move(content));
  }
  std::string reason;
  if (!files_.write_file(path, master_map_text(modules_, maps, build_time), reason))
    return fail("Couldn't open master map file '" + path + "' for output");
  return true;
}

std::string master_map_text(const std::vector<ModuleEntry>& modules, const std::vector<std::string>& maps,
                            std::time_t build_time) {
  // The header holds the magic word, two fixed numbers and the build time in seconds. The digits
  // at its end are what back_up_master_map later reads as the time stamp.
  std::string text = "MMPCovRes 0 4 " + std::to_string(static_cast<long long>(build_time)) + "\n";
  for (const ModuleEntry& module : modules)
    text += module.map_path + " " + std::to_string(module.location_count) + "\n";
  for (const std::string& map : maps) {
    text += std::string(MapReader::kSeparator) + "\n";
    text += map;
    // Each map ends on a newline, so the next separator starts a line of its own.
    if (!map.empty() && map.back() != '\n') text += '\n';
  }
  return text;
}

}  // namespace spanlight::driver
