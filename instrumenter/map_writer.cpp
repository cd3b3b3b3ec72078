/*
 * Turns a ModuleMap into the text of a map file, and builds the identification strings that go at
 * the end of an instrumented source. module_map_text writes the header sections through
 * append_map_header, then the file blocks and objects through append_map_files. Both ask
 * written_files for the same index list, so the "#includes" names and the "#includefile" blocks
 * stay in one order as long as the filter answers alike on both calls. All formatting goes through
 * appendf, which appends printf-style output to a string of any length.
 */
#include "map_writer.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "support/filterman.h"

namespace spanlight {
namespace {

// printf-style append.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void appendf(std::string& out, const char* format, ...) {
  // A first pass goes into a fixed buffer for short output; vsnprintf returns the length the full
  // text needs, not counting the terminator.
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // A negative result means formatting failed, and nothing is appended.
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof buffer) {
    out.append(buffer, static_cast<std::size_t>(n));
    return;
  }
  // Longer output is formatted again into a buffer of exactly n + 1 bytes. The list must be
  // restarted with va_start because the first vsnprintf used it up. For n = 300 the buffer holds
  // 301 bytes and is cut back to 300 afterwards.
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  big.resize(static_cast<std::size_t>(n));
  out += big;
}

// Unsigned locations and counts are printed with %d through this cast.
int as_int(unsigned value) { return static_cast<int>(value); }

void append_pair(std::string& out, const LocationLine& record) {
  appendf(out, " %d %d", as_int(record.location), record.line);
}

// The sections always appear in this order, and an empty section is written as its header alone. A
// function line reads: name, " - ", start line, first location, location count, the exit pairs, "
// : ", the entry pairs, " : ", the end line, then the stored metrics tail.
void append_file_block(std::string& out, const FileRecords& file, bool main_file) {
  out += main_file ? "#mainfile\n" : "#includefile\n";
  out += "#functions\n";
  for (const FunctionRecord& f : file.functions) {
    out += f.name;
    appendf(out, " - %d %d %d", f.start_line, as_int(f.first_location), as_int(f.location_count));
    for (const LocationLine& e : f.exits) append_pair(out, e);
    out += " : ";
    for (const LocationLine& e : f.entries) append_pair(out, e);
    appendf(out, " : %d", f.end_line);
    out += f.metrics_tail;
    out += '\n';
  }
  out += "#decisions\n";
  for (const DecisionRecord& d : file.decisions) {
    appendf(out, "%d %d", as_int(d.location), d.line);
    for (const ConditionRecord& c : d.conditions) appendf(out, " %d", as_int(c.location));
    // A decision's table, when present, follows " %" as stored text.
    if (d.table) {
      out += " %";
      out += *d.table;
    }
    out += '\n';
  }
  out += "#switches\n";
  for (const SwitchRecord& s : file.switches) {
    appendf(out, "%d %d", as_int(s.location), s.line);
    for (const LocationLine& c : s.cases) append_pair(out, c);
    // The end pair goes last on the line, which is how the reader tells it apart from the cases.
    if (s.end) append_pair(out, *s.end);
    out += '\n';
  }
  out += "#statements\n";
  for (const LocationLine& r : file.statements) appendf(out, "%d %d\n", as_int(r.location), r.line);
  out += "#catches\n";
  for (const LocationLine& r : file.catches) appendf(out, "%d %d\n", as_int(r.location), r.line);
}

}  // namespace

std::string identification_strings(const std::string& map_name, const std::string& offset_variable,
                                   std::uint32_t original_checksum, std::uint32_t source_checksum,
                                   std::uint32_t token_checksum, unsigned location_count, bool module_local) {
  // For "abcdeXYZ" the suffix is "XYZ"; an offset variable of five or fewer characters gives an
  // empty suffix.
  const std::string suffix = offset_variable.size() > 5 ? offset_variable.substr(5) : std::string();
  std::string doubled;
  // Backslashes are doubled so that the name survives inside a C string literal: a\b becomes a\\b.
  for (char c : map_name) {
    doubled += c;
    if (c == '\\') doubled += '\\';
  }
  const char* storage = module_local ? "static " : "";
  const char* kept = module_local ? " __attribute__((used))" : "";
  std::string out;
  // Both declarations are built from literal pieces passed through %s. The second one adds the
  // three checksums as eight hex digits each, then the location count, before the name.
  appendf(out, "\n%schar %s_%s[]%s = \"%s:%s:%s\";\n", storage, "coVM", suffix.c_str(), kept, "@($)", "coVM",
          doubled.c_str());
  appendf(out, "%schar %s_%s[]%s = \"%s:%s", storage, "coVR", suffix.c_str(), kept, "@($)", "coVR");
  appendf(out, ":%08lx:%08lx:%08lx", static_cast<unsigned long>(original_checksum),
          static_cast<unsigned long>(source_checksum), static_cast<unsigned long>(token_checksum));
  appendf(out, ":%d:%s\";\n", as_int(location_count), doubled.c_str());
  return out;
}

long modification_time_of(const std::string& path) {
  struct stat info;
  // Any stat failure gives -1; otherwise the result is st_mtime in seconds.
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<long>(info.st_mtime);
}

std::vector<std::size_t> written_files(const FileTable& files, const Filter& filter) {
  // Index 0 is always written, whatever the filter says; the other indexes follow in table order.
  std::vector<std::size_t> indexes{0};
  for (std::size_t i = 1; i < files.file_count(); ++i) {
    // clang names headers as `/usr/bin/../lib/gcc/.../../../../include/c++/12/vector`:
    // the filter is asked about the name with its `..` resolved, as the
    // file system would.
    const std::string& name = files.file(i).name;
    // Only names that contain "/.." are normalised. For example, /usr/lib/../include/x is asked
    // about as /usr/include/x, while the table keeps the name as written.
    const bool dotted = name.find("/..") != std::string::npos;
    if (filter.is_included(dotted ? std::filesystem::path(name).lexically_normal().string() : name))
      indexes.push_back(i);
  }
  return indexes;
}

const char* coverage_word(MapCoverage coverage) {
  switch (coverage) {
    case MapCoverage::kMultipleCondition:
      return "mcc";
    case MapCoverage::kConditionDecision:
      return "cdc";
    case MapCoverage::kDecision:
      return "dc";
    case MapCoverage::kFunction:
      return "fc";
    // kNone, like any value outside the listed cases, yields the empty word.
    case MapCoverage::kNone:
      break;
  }
  return "";
}

void append_map_header(std::string& out, const ModuleMap& map, const Filter& filter) {
  out += "#module_name\n";
  out += map.module_name;
  out += '\n';
  out += "#crcs\n";
  appendf(out, "%ld %08lx %08lx %08lx\n", map.modification_time, static_cast<unsigned long>(map.original_checksum),
          static_cast<unsigned long>(map.source_checksum), static_cast<unsigned long>(map.token_checksum));
  out += "#num_locs\n";
  appendf(out, "%u\n", map.location_count);
  out += "#mcctablesize\n";
  appendf(out, "%d\n", map.mcc_table_size);
  out += "#offsetvar\n";
  out += map.offset_variable;
  out += '\n';
  out += "#language\n";
  out += map.language;
  out += '\n';
  out += "#coverages\n";
  // The "#coverages" header is always written; its word line is written only when a coverage other
  // than kNone is set.
  if (map.coverage && *map.coverage != MapCoverage::kNone) {
    out += coverage_word(*map.coverage);
    out += '\n';
  }
  out += "#includes\n";
  const std::vector<std::size_t> indexes = written_files(map.files, filter);
  // k starts at 1 because file 0 is the module itself, whose name already went under
  // "#module_name".
  for (std::size_t k = 1; k < indexes.size(); ++k) {
    out += map.files.file(indexes[k]).name;
    out += '\n';
  }
}

void append_map_files(std::string& out, const ModuleMap& map, const Filter& filter) {
  const std::vector<std::size_t> indexes = written_files(map.files, filter);
  for (std::size_t index : indexes) {
    // An empty table still yields index 0, which then gets an empty main-file block, so the map
    // always has one.
    if (index < map.files.file_count()) {
      append_file_block(out, map.files.file(index), index == 0);
    } else {
      append_file_block(out, FileRecords{}, true);  // a table without file 0
    }
  }
  // The objects text is appended unchanged after the blocks.
  if (map.objects) {
    out += "#objects\n";
    out += *map.objects;
  }
}

std::string module_map_text(const ModuleMap& map, const Filter& filter) {
  std::string out;
  append_map_header(out, map, filter);
  append_map_files(out, map, filter);
  return out;
}

}  // namespace spanlight
