/*
 * Parses a coverage master map and loads each module map it lists into the results model.
 * load_master_map checks the header through parse_master_map_header, then reads the module lines
 * up to the separator, taking each line's location count through trailing_count. The summed counts
 * size one MasterMapEntry. Each module's map is then read, from the same stream for version 4 or
 * else from the file the line names, and added at a running offset. The entry joins the model only
 * when at least one module was added.
 */
#include "master_map.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <vector>

#include "map_reader.h"
#include "model_builder.h"
#include "support/pathname.h"

namespace spanlight {
namespace {

struct KindWord {
  const char* word;
  MasterMapKind kind;
};

// The header's first word is matched against these; a word not listed makes the header unparsable.
constexpr KindWord kKinds[] = {
    {"MMPCovRes", MasterMapKind::kCoverage}, {"MMPSafRes", MasterMapKind::kOtherS},
    {"MMPPropRes", MasterMapKind::kOtherP},  {"MMPExecRes", MasterMapKind::kOtherE},
    {"MMPInfRes", MasterMapKind::kOtherI},
};

// Any line that begins with the reader's separator text counts as a separator, whatever follows
// it.
bool is_separator_line(std::string_view line) {
  return line.substr(0, MapReader::kSeparator.size()) == MapReader::kSeparator;
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

std::time_t modification_time_of(const std::string& path) {
  struct stat st {};
  // Gives 0 when stat fails.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

struct ModuleLine {
  std::string text;
  std::uint32_t count;
};

}  // namespace

std::optional<MasterMapHeader> parse_master_map_header(std::string_view line) {
  const std::string text(line);
  char word[256] = {0};
  long ignored = 0;
  int version = 0;
  long long stamp = 0;
  // %255s keeps the first word within the 256 bytes of word; the second number is read and then
  // dropped.
  const int n = std::sscanf(text.c_str(), "%255s %ld %d %lld", word, &ignored, &version, &stamp);
  // At least the kind word, the ignored number and the version must parse; the time stamp is
  // optional.
  if (n < 3) return std::nullopt;
  MasterMapHeader header;
  bool known = false;
  for (const KindWord& k : kKinds) {
    if (std::string_view(word) == k.word) {
      header.kind = k.kind;
      known = true;
    }
  }
  if (!known) return std::nullopt;
  header.version = version;
  // A three-field header, and any kOtherS header, gets kNoTimeStamp in place of the fourth number.
  header.time_stamp = n == 3 || header.kind == MasterMapKind::kOtherS ? kNoTimeStamp : stamp;
  return header;
}

std::uint32_t trailing_count(std::string_view line, std::size_t* digits_at) {
  std::size_t end = line.size();
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(line[end - 1]))) --end;
  if (digits_at) *digits_at = std::string_view::npos;
  if (end == 0) return 0;
  std::size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(line[begin - 1]))) --begin;
  if (digits_at) *digits_at = begin;
  std::uint64_t value = 0;
  for (std::size_t i = begin; i < end; i++) {
    value = value * 10 + static_cast<unsigned>(line[i] - '0');
    // Values clamp at 0xFFFFFFFF instead of wrapping, so an overlong digit run reads as the
    // largest count.
    if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;
  }
  return static_cast<std::uint32_t>(value);
}

int load_master_map(ResultsModel& model, const std::string& path) {
  if (path.empty()) return kMapUndetermined;
  std::ifstream in(path, std::ios::binary);
  if (!in) return kMapMissing;
  std::string line;
  // An empty file leaves an empty header line, which then fails to parse.
  if (!std::getline(in, line)) line.clear();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::optional<MasterMapHeader> header = parse_master_map_header(line);
  if (!header) {
    model.diagnostics() << "DetermineMMPType: bad header format for .mmp file\n";
    return kMapBadHeader;
  }
  // A fourth field of 0 is rejected here without a message.
  if (header->time_stamp == 0) return kMapBadHeader;
  if (header->kind != MasterMapKind::kCoverage) {
    model.diagnostics() << "spreport: '" << path << "' is a master map of another analysis kind.\n";
    return kMapBadHeader;
  }
  // A time stamp the model already holds is not loaded again, so a master map named twice adds
  // nothing.
  if (model.find_map(header->time_stamp)) return kMapAlreadyLoaded;

  std::vector<ModuleLine> modules;
  std::uint64_t total = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // For version 4 the stream stops just past the separator, where reader.read picks up the
    // embedded maps.
    if (is_separator_line(line)) break;
    const std::uint32_t count = trailing_count(line);
    total += count;
    // Blank lines hold no digits, so they add 0 and take no module slot.
    if (!is_blank(line)) modules.push_back({line, count});
  }
  if (total > 0xFFFFFFFFu) total = 0xFFFFFFFFu;
  auto entry = std::make_unique<MasterMapEntry>(static_cast<std::uint32_t>(total));
  entry->time_stamp = header->time_stamp;
  entry->path = path;
  entry->modification_time = modification_time_of(path);

  // A module whose map cannot be read keeps its range: the offset module
  // numbered every module, loaded or not.
  std::uint32_t offset = 0;
  bool any = false;
  MapReader reader(model.diagnostics());
  for (const ModuleLine& module : modules) {
    ModuleMap map;
    bool read = false;
    // Embedded maps follow in module-line order, so each read takes the next one. A map with no
    // module name counts as unread.
    if (header->version == 4) {
      reader.read(in, map);
      read = !map.module_name.empty();
    } else {
      std::size_t digits_at = std::string::npos;
      trailing_count(module.text, &digits_at);
      // Skipping here also skips the offset step, so a line whose count begins the line gives up
      // its range.
      if (digits_at == std::string::npos || digits_at == 0) continue;  // no count: skipped
      // The path is the text before the single character that precedes the count, so "lib/a.map
      // 120" gives "lib/a.map".
      std::string map_path = module.text.substr(0, digits_at - 1);
      if (!reader.read_file(map_path, map)) {
        map = ModuleMap{};
        // If the path does not open as given, it is tried relative to the master map's own
        // directory.
        const std::string beside = path::join(path::directory(path), map_path);
        read = reader.read_file(beside, map) && !map.module_name.empty();
      } else {
        read = !map.module_name.empty();
      }
    }
    if (read) {
      add_module_map(model, map, *entry, ModuleLoad{offset, module.count, DataKind::kCoverage});
      any = true;
    }
    offset += module.count;
  }
  // With no module added the entry is discarded and never joins the model.
  if (!any) return kMapNoModule;
  model.add_map(std::move(entry));
  return kMapLoaded;
}

}  // namespace spanlight
