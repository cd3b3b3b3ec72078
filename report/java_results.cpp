/*
 * Reads a Java coverage results text file line by line and applies its counts to the model. A
 * JavaLoader walks the stored lines with a single cursor. Each line that opens as a file is taken
 * as a map path; that map is loaded once and given a slot range after earlier maps in one shared
 * MasterMapEntry. The data lines that follow then hit that map's line nodes and functions.
 * load_java_results marks the application as Java and recalculates it after loading.
 */
#include "java_results.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "map_reader.h"
#include "model_builder.h"
#include "observations.h"

namespace spanlight {
namespace {

// Compares only the first nine characters, so any line starting with this prefix counts as the
// marker.
bool begins_with_marker(const std::string& line) { return line.compare(0, 9, "JavaCovRe") == 0; }

struct LoadedMap {
  std::uint32_t offset = 0;
  std::uint32_t count = 0;
};

class JavaLoader {
 public:
  JavaLoader(ResultsModel& model, std::vector<std::string> lines)
      : model_(model), diagnostics_(model.diagnostics()), lines_(std::move(lines)), entry_(0) {}

  int run() {
    if (at_ < lines_.size() && begins_with_marker(lines_[at_])) ++at_;
    while (at_ < lines_.size()) {
      const std::string map_path = lines_[at_++];
      std::ifstream probe(map_path, std::ios::binary);
      if (!probe) continue;  // not a map: the next line may start a block
      opened_any_ = true;
      const std::optional<LoadedMap> map = load_map(map_path);
      // A map that opens but fails to load stops the whole run; blocks applied before it stay
      // applied.
      if (!map) return kJavaMapUnloadable;
      read_block(*map);
    }
    return opened_any_ ? kJavaLoaded : kJavaNoMap;
  }

 private:
  std::optional<LoadedMap> load_map(const std::string& path) {
    const auto found = loaded_.find(path);
    // A repeated map path reuses its first slot range instead of being loaded again.
    if (found != loaded_.end()) return found->second;
    ModuleMap map;
    MapReader reader(diagnostics_);
    if (!reader.read_file(path, map) || map.module_name.empty()) return std::nullopt;
    // Slots are numbered consecutively; e.g. maps of 10 and 4 locations get offsets 0 and 10, and
    // entry_ grows to 14.
    LoadedMap loaded{next_offset_, map.location_count};
    next_offset_ += map.location_count;
    entry_.resize(next_offset_);
    add_module_map(model_, map, entry_, ModuleLoad{loaded.offset, loaded.count, DataKind::kJavaCoverage});
    loaded_.emplace(path, loaded);
    return loaded;
  }

  void read_block(const LoadedMap& map) {
    long count = -1;
    if (at_ < lines_.size()) {
      char name[1024];
      const std::string& line = lines_[at_++];
      // The header is either a name and count on one line, or a name line followed by a count
      // line; count stays -1 when neither is found.
      if (std::sscanf(line.c_str(), "%1023s %ld", name, &count) < 2 && at_ < lines_.size()) {
        if (std::sscanf(lines_[at_].c_str(), "%ld", &count) == 1) ++at_;
      }
    }
    // Data lines are always consumed, but they are applied only when the block's count equals the
    // map's location count.
    const bool apply = count == static_cast<long>(map.count);
    int location, kind, trues, falses;
    // The block ends at the first line that does not parse as four integers.
    while (at_ < lines_.size() &&
           std::sscanf(lines_[at_].c_str(), "%d %d %d %d", &location, &kind, &trues, &falses) == 4) {
      ++at_;
      std::vector<std::string> rows;
      if (kind == 12) rows = read_rows();
      if (apply) apply_line(map, location, kind, trues, falses, rows);
    }
    if (at_ < lines_.size() && begins_with_marker(lines_[at_])) ++at_;
  }

  // The condition count and row count line, then the row letters.
  std::vector<std::string> read_rows() {
    std::vector<std::string> rows;
    int n = 0, count = 0;
    if (at_ >= lines_.size() || std::sscanf(lines_[at_].c_str(), "%d %d", &n, &count) != 2) return rows;
    ++at_;
    const std::string bytes = at_ < lines_.size() ? lines_[at_++] : std::string();
    // The bytes line has already been consumed even when the sizes are not positive, which keeps
    // the cursor in step.
    if (n <= 0 || count <= 0) return rows;
    for (int r = 0; r < count; r++) {
      std::string row;
      for (int c = 0; c < n; c++) {
        const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c);
        const char b = i < bytes.size() ? bytes[i] : '0';
        // Bytes are read row-major: '0' or a zero byte becomes X, '1' or byte 1 becomes T, and
        // anything else F; positions past the end count as '0'.
        row += (b == '0' || b == 0) ? 'X' : (b == '1' || b == 1) ? 'T' : 'F';
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  void apply_line(const LoadedMap& map, int location, int kind, int trues, int falses,
                  const std::vector<std::string>& rows) {
    if (location < 0) return;
    const std::uint32_t global = map.offset + static_cast<std::uint32_t>(location);
    Node* node = global < entry_.count ? entry_.locations[global] : nullptr;
    LineNode* line = node && node->kind() == NodeKind::kLine ? static_cast<LineNode*>(node) : nullptr;
    // data_index gives where this location's first outcome sits within the line node's entries.
    const std::size_t index = line ? entry_.data_index[global] : 0;
    switch (kind) {
      case 4:
      case 12:
        if (!line) {
          diagnostics_ << "Skipping location " << location << " taken from results file";
          return;
        }
        // Counts below 1 leave an outcome untouched; the true count hits entry index and the false
        // count hits index + 1.
        if (trues >= 1) line->hit(index, static_cast<std::uint64_t>(trues));
        if (falses >= 1) line->hit(index + 1, static_cast<std::uint64_t>(falses));
        if (kind == 12) record_rows(entry_, global, rows);
        break;
      case 5:
      case 13:
        if (!line) {
          diagnostics_ << "Skipping location " << location << " taken from results file\n";
          return;
        }
        if (trues >= 1) line->hit(index, static_cast<std::uint64_t>(trues));
        if (falses >= 1) line->hit(index + 1, static_cast<std::uint64_t>(falses));
        break;
      case 7:
        // Enters a function, counting at least one entry even when the count is zero or negative.
        if (node && node->kind() == NodeKind::kFunction) static_cast<Function*>(node)->enter(trues > 0 ? static_cast<std::uint64_t>(trues) : 1);
        break;
      case 10:
        if (line && trues >= 1) line->hit(0, static_cast<std::uint64_t>(trues));
        break;
      default:
        break;
    }
  }

  ResultsModel& model_;
  std::ostream& diagnostics_;
  std::vector<std::string> lines_;
  std::size_t at_ = 0;
  MasterMapEntry entry_;
  std::map<std::string, LoadedMap> loaded_;
  std::uint32_t next_offset_ = 0;
  bool opened_any_ = false;
};

}  // namespace

int load_java_results(ResultsModel& model, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return kJavaNoMap;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // An existing application is reused; otherwise one is created from the results path.
  if (!model.application()) model.create_application(path);
  Application& application = *model.application();
  application.language = "Java";
  application.data_kind = DataKind::kJavaCoverage;
  JavaLoader loader(model, std::move(lines));
  const int result = loader.run();
  application.recalculate();
  return result;
}

}  // namespace spanlight
