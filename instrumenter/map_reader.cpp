/*
 * Reads a map file from a stream into a ModuleMap. LineSource hands out lines with any trailing
 * carriage return removed and can hold one line back, so a value reader can return a header it met
 * to the main loop. Parser::read walks the lines: a separator line stops reading, and a `#` line
 * is matched by prefix against kHeaders. read_header either stores a one-line value or picks the
 * section whose record lines follow. Record lines are parsed by the section's reader and added to
 * the file that the last `#includefile` chose, or to file 0 before any. MapReader wraps this with
 * a fresh Parser per call, so section and file choice restart on each call while the map keeps
 * growing.
 */
#include "map_reader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <istream>
#include <optional>

namespace spanlight {
namespace {

// Kinds of header line; more than one spelling may lead to the same kind.
enum class Header {
  kNumLocs,
  kOffsetVar,
  kLanguage,
  kCoverages,
  kIncludes,
  kModuleName,
  kCrcs,
  kMccTableSize,
  kIncludeFile,
  kFunctions,
  kDecisions,
  kSwitches,
  kStatements,
  kCatches,
  kObjects,
  kUnwritten,  // known to the reader, written by no one here: skipped
};

struct KnownHeader {
  std::string_view name;
  Header header;
};

// Searched in order by prefix, so the first name that begins the line decides and any text after
// the name is ignored.
constexpr KnownHeader kHeaders[] = {
    {"#num_locs", Header::kNumLocs},
    {"#offsetvar", Header::kOffsetVar},
    {"#language", Header::kLanguage},
    {"#coverages", Header::kCoverages},
    {"#includes", Header::kIncludes},
    {"#module_name", Header::kModuleName},
    {"#original", Header::kModuleName},
    {"#crcs", Header::kCrcs},
    {"#mcctablesize", Header::kMccTableSize},
    {"#includefile", Header::kIncludeFile},
    {"#functions", Header::kFunctions},
    {"#decisions", Header::kDecisions},
    {"#switches", Header::kSwitches},
    {"#statements", Header::kStatements},
    {"#catches", Header::kCatches},
    {"#objects", Header::kObjects},
    {"#time_stamp", Header::kUnwritten},
    {"#class", Header::kUnwritten},
    {"#blocks", Header::kUnwritten},
    {"#DRR", Header::kUnwritten},
    {"#uses", Header::kUnwritten},
    {"#hazards", Header::kUnwritten},
    {"#propagations", Header::kUnwritten},
    {"#perturbations", Header::kUnwritten},
    {"#prop_locs", Header::kUnwritten},
    {"#pert_locs", Header::kUnwritten},
    {"#time_perts", Header::kUnwritten},
};

// nullopt for a `#` line whose start matches no name; read() then skips the lines that follow it.
std::optional<Header> known_header(std::string_view line) {
  for (const KnownHeader& h : kHeaders) {
    if (line.substr(0, h.name.size()) == h.name) return h.header;
  }
  return std::nullopt;
}

bool is_blank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// A prefix comparison, so a separator line may carry more text after MapReader::kSeparator.
bool is_separator(std::string_view line) {
  return line.substr(0, MapReader::kSeparator.size()) == MapReader::kSeparator;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The first blank-separated word of `line`, empty when there is none.
std::string first_word(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && is_space(line[i])) ++i;
  std::size_t j = i;
  while (j < line.size() && !is_space(line[j])) ++j;
  return std::string(line.substr(i, j - i));
}

// Lines of the stream with the carriage return before the line feed removed,
// one line of look-ahead.
class LineSource {
 public:
  explicit LineSource(std::istream& in) : in_(in) {}

  // A held-back line comes first, unchecked, even if it is blank; only lines from the stream lose
  // a final '\r', which the binary-mode stream of read_file leaves in place on CRLF files.
  bool next_raw(std::string& line) {
    if (pushed_) {
      line = std::move(*pushed_);
      pushed_.reset();
      return true;
    }
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  // The next line that is not empty or all blank.
  bool next(std::string& line) {
    while (next_raw(line)) {
      if (!is_blank(line)) return true;
    }
    return false;
  }
  void push_back(std::string line) { pushed_ = std::move(line); }

 private:
  std::istream& in_;
  std::optional<std::string> pushed_;
};

// section_ says what the next plain lines are, current_file_ indexes map_.files for records, and
// next_include_ counts `#includefile` headers seen.
class Parser {
 public:
  // File 0 must exist because current_file_ starts at 0 and `#module_name` writes the name of file
  // 0.
  Parser(std::ostream& diagnostics, ModuleMap& map) : diagnostics_(diagnostics), map_(map) {
    if (map_.files.files().empty()) map_.files.files().emplace_back();
  }

  MapReadEnd read(LineSource& lines, bool header_only);

 private:
  enum class Section { kSkip, kIncludes, kFunctions, kDecisions, kSwitches, kStatements, kCatches, kObjects };

  // A number of a record field, as strtol with base 0 reads it from `p`;
  // false when there is none. A negative number is reported.
  bool number(const char*& p, long& value) {
    // strtol skips leading blanks and reads base 0, so "0x1f" gives 31 and "017" gives 15; a
    // negative value is reported but still returned.
    char* end = nullptr;
    value = std::strtol(p, &end, 0);
    if (end == p) return false;
    p = end;
    if (value < 0) diagnostics_ << "atopos: got negative integer !!!\n";
    return true;
  }
  bool pair(const char*& p, LocationLine& record) {
    // Works on a copy so that a half-read pair ("12" with no line number) leaves `p` where it was.
    const char* q = p;
    long location = 0;
    long line = 0;
    if (!number(q, location) || !number(q, line)) return false;
    p = q;
    record.location = static_cast<unsigned>(location);
    record.line = static_cast<int>(line);
    return true;
  }
  // A one-line value after a header: nullopt at the end of input or when a
  // header or separator line comes instead (it is left for the main loop);
  // `at_end` tells the two apart.
  std::optional<std::string> value_line(LineSource& lines, bool& at_end) {
    std::string line;
    at_end = !lines.next(line);
    if (at_end) return std::nullopt;
    // Indexing line[0] is sound here because next() returns only lines that are not all blank.
    if (line[0] == '#' || is_separator(line)) {
      lines.push_back(std::move(line));
      return std::nullopt;
    }
    return line;
  }
  // Leading blanks are skipped and trailing text ignored: "  42 x" gives 42, "x" gives nullopt.
  static std::optional<long> header_number(const std::string& line) {
    const char* p = line.c_str();
    char* end = nullptr;
    const long value = std::strtol(p, &end, 0);
    if (end == p) return std::nullopt;
    return value;
  }

  FileRecords& current_file() { return map_.files.file(current_file_); }

  void read_header(Header header, LineSource& lines);
  bool read_function(const std::string& line);
  bool read_decision(const std::string& line);
  bool read_switch(const std::string& line);
  bool read_pair_line(const std::string& line, std::vector<LocationLine>& records);

  std::ostream& diagnostics_;
  ModuleMap& map_;
  Section section_ = Section::kSkip;
  std::size_t current_file_ = 0;
  std::size_t next_include_ = 0;
};

MapReadEnd Parser::read(LineSource& lines, bool header_only) {
  std::string line;
  // Raw lines are read so that the objects section sees blank lines, which end it.
  while (lines.next_raw(line)) {
    // The rest of the stream is left unread for the caller, for example for skip_to_separator or
    // another read.
    if (is_separator(line)) return MapReadEnd::kSeparator;
    if (section_ == Section::kObjects) {
      // Object text is kept line by line with '\n' restored; a blank, `#` or `@` line ends it and
      // is then handled like any other line, so an `@` line is dropped.
      if (is_blank(line) || line[0] == '#' || line[0] == '@') {
        section_ = Section::kSkip;
      } else {
        *map_.objects += line;
        *map_.objects += '\n';
        continue;
      }
    }
    if (is_blank(line)) continue;
    if (line[0] == '#') {
      const std::optional<Header> header = known_header(line);
      if (!header) {
        section_ = Section::kSkip;  // such as "#mainfile"
        continue;
      }
      // The `#functions` line itself is consumed and not held back.
      if (*header == Header::kFunctions && header_only) return MapReadEnd::kHeaderDone;
      read_header(*header, lines);
      continue;
    }
    bool ok = true;
    switch (section_) {
      case Section::kSkip:
        break;
      case Section::kIncludes:
        map_.includes.push_back(line);
        break;
      case Section::kFunctions:
        ok = read_function(line);
        break;
      case Section::kDecisions:
        ok = read_decision(line);
        break;
      case Section::kSwitches:
        ok = read_switch(line);
        break;
      case Section::kStatements:
        ok = read_pair_line(line, current_file().statements);
        break;
      case Section::kCatches:
        ok = read_pair_line(line, current_file().catches);
        break;
      case Section::kObjects:
        break;
    }
    if (!ok) section_ = Section::kSkip;  // a field that is not a number ends the section
  }
  return MapReadEnd::kEndOfInput;
}

void Parser::read_header(Header header, LineSource& lines) {
  // Any header first ends the current record section; only the section headers below set a new
  // one.
  section_ = Section::kSkip;
  bool at_end = false;
  switch (header) {
    case Header::kNumLocs: {
      const auto value = value_line(lines, at_end);
      // Running out of lines and meeting a header instead give different messages; a value that
      // does not start with a number gives the second.
      if (at_end) {
        diagnostics_ << "ParseNumLocs: malformed mapfile.\n";
      } else if (const auto n = value ? header_number(*value) : std::nullopt) {
        map_.location_count = static_cast<unsigned>(*n);
      } else {
        diagnostics_ << "ParseNumLocs: malformed locations.\n";
      }
      break;
    }
    case Header::kMccTableSize: {
      const auto value = value_line(lines, at_end);
      if (at_end) {
        diagnostics_ << "ParseMCCTabSize: malformed mapfile.\n";
      } else if (const auto n = value ? header_number(*value) : std::nullopt) {
        map_.mcc_table_size = static_cast<int>(*n);
      } else {
        diagnostics_ << "ParseMCCTabSize: malformed locations.\n";
      }
      break;
    }
    case Header::kOffsetVar: {
      const auto value = value_line(lines, at_end);
      if (value) {
        // The whole line is kept, leading blanks included.
        map_.offset_variable = *value;
      } else {
        diagnostics_ << "ParseOffset: malformed mapfile.\n";
      }
      break;
    }
    case Header::kModuleName: {
      const auto value = value_line(lines, at_end);
      if (value) {
        map_.module_name = *value;
        // The module name doubles as the name of file 0.
        map_.files.file(0).name = *value;
      } else {
        diagnostics_ << "ParseOriginalName: malformed mapfile.\n";
      }
      break;
    }
    case Header::kLanguage: {
      const auto value = value_line(lines, at_end);
      if (!value) {
        diagnostics_ << "ParseLanguage: malformed mapfile.\n";
      } else {
        const std::string word = first_word(*value);
        if (word.empty()) {
          diagnostics_ << "ParseLanguage: malformed locations.\n";
        } else {
          map_.language = word;
        }
      }
      break;
    }
    case Header::kCoverages: {
      const auto value = value_line(lines, at_end);
      if (!value) break;  // a header line (or nothing) instead: none
      const std::string word = first_word(*value);
      if (word == "mcc") {
        map_.coverage = MapCoverage::kMultipleCondition;
      } else if (word == "cdc") {
        map_.coverage = MapCoverage::kConditionDecision;
      } else if (word == "dc") {
        map_.coverage = MapCoverage::kDecision;
      } else if (word == "fc") {
        map_.coverage = MapCoverage::kFunction;
      } else if (word == "no_cov") {
        map_.coverage = MapCoverage::kNone;
      } else {
        // An unknown word is reported and the coverage already in the map is kept.
        diagnostics_ << "ParseCoverages: malformed name of coverage '" << word << "'.\n";
      }
      break;
    }
    case Header::kCrcs: {
      const auto value = value_line(lines, at_end);
      std::string line;
      if (value) {
        line = *value;
      } else if (!at_end) {
        // The header that stood in place of the values is read again only to show it in the
        // message, then held back so the main loop still handles it.
        lines.next(line);  // the header in place of the values, shown and read again
        lines.push_back(line);
      }
      long time = 0;
      unsigned long original = 0;
      unsigned long source = 0;
      unsigned long tokens = 0;
      // Decimal time, then three hexadecimal checksums cut to 32 bits: "12 1a2b 0 ff" gives time
      // 12 and checksums 0x1a2b, 0 and 0xff.
      if (value && std::sscanf(line.c_str(), "%ld %lx %lx %lx", &time, &original, &source, &tokens) == 4) {
        map_.modification_time = time;
        map_.original_checksum = static_cast<std::uint32_t>(original);
        map_.source_checksum = static_cast<std::uint32_t>(source);
        map_.token_checksum = static_cast<std::uint32_t>(tokens);
      } else {
        diagnostics_ << "Error: Bad format for CRC in mapfile.\n" << '\t' << line << '\n';
      }
      break;
    }
    case Header::kIncludes: {
      std::string line;
      if (!lines.next(line)) {
        diagnostics_ << "ParseIncludes: malformed mapfile.\n";
        break;
      }
      // Only a look ahead for end of input: the line is held back, and if it is a header, the main
      // loop reads it and leaves the includes section.
      lines.push_back(std::move(line));
      section_ = Section::kIncludes;
      break;
    }
    case Header::kIncludeFile: {
      // The nth `#includefile` chooses file n and names it after includes[n-1]; with more such
      // headers than include lines, the extra files keep an empty name.
      current_file_ = ++next_include_;
      auto& files = map_.files.files();
      while (files.size() <= current_file_) files.emplace_back();
      if (next_include_ <= map_.includes.size()) files[current_file_].name = map_.includes[next_include_ - 1];
      break;
    }
    case Header::kFunctions:
      section_ = Section::kFunctions;
      break;
    case Header::kDecisions:
      section_ = Section::kDecisions;
      break;
    case Header::kSwitches:
      section_ = Section::kSwitches;
      break;
    case Header::kStatements:
      section_ = Section::kStatements;
      break;
    case Header::kCatches:
      section_ = Section::kCatches;
      break;
    case Header::kObjects:
      section_ = Section::kObjects;
      // Created once, so several `#objects` sections append to one text.
      if (!map_.objects) map_.objects.emplace();
      break;
    case Header::kUnwritten:
      break;
  }
}

// Layout "name - start first count exits : entries : end [tail]". For "foo bar - 10 3 5 7 12 : :
// 20" this gives name "foo bar", start 10, first location 3, count 5, one exit (7, 12), no entries
// and end 20.
bool Parser::read_function(const std::string& line) {
  // The name ends at the last '-' before the metrics tail (numbers after the
  // name are never negative, so this is the last '-' of the line).
  std::size_t limit = line.rfind(" : METRICS");
  if (limit == std::string::npos) limit = line.size();
  // With the limit at 0 only position 0 is searched, so a line that starts with " : METRICS" needs
  // a dash there.
  const std::size_t dash = line.rfind('-', limit == 0 ? 0 : limit - 1);
  if (dash == std::string::npos) return false;

  FunctionRecord f;
  {
    std::size_t i = 0;
    // The words before the dash are joined by single blanks, so runs of blanks in the name
    // collapse; earlier dashes stay part of the name.
    while (i < dash) {
      while (i < dash && is_space(line[i])) ++i;
      std::size_t j = i;
      while (j < dash && !is_space(line[j])) ++j;
      if (j > i) {
        if (!f.name.empty()) f.name += ' ';
        f.name.append(line, i, j - i);
      }
      i = j;
    }
  }
  const char* p = line.c_str() + dash + 1;
  long start = 0;
  long first = 0;
  long count = 0;
  if (!number(p, start) || !number(p, first) || !number(p, count)) return false;
  f.start_line = static_cast<int>(start);
  f.first_location = static_cast<unsigned>(first);
  f.location_count = static_cast<unsigned>(count);

  auto skip_space = [&p] {
    while (*p && is_space(*p)) ++p;
  };
  // Exits: pairs up to the first ':'.
  for (;;) {
    skip_space();
    if (*p == ':' || *p == '\0') break;
    LocationLine exit;
    if (!pair(p, exit)) return false;
    f.exits.push_back(exit);
  }
  // A pair that fails to read before any ':' rejects the whole line.
  if (*p != ':') return false;
  ++p;
  // Entries: pairs up to the second ':' (kept for the round trip, though
  // readers do not use them); anything else there is passed over.
  for (;;) {
    skip_space();
    if (*p == ':' || *p == '\0') break;
    LocationLine entry;
    if (pair(p, entry)) {
      f.entries.push_back(entry);
    } else {
      while (*p && *p != ':') ++p;
    }
  }
  if (*p != ':') return false;
  ++p;
  long end_line = 0;
  if (!number(p, end_line)) return false;
  f.end_line = static_cast<int>(end_line);
  // The tail keeps everything after the end line, its leading blank included.
  if (!is_blank(p)) f.metrics_tail = p;
  current_file().functions.push_back(std::move(f));
  return true;
}

bool Parser::read_decision(const std::string& line) {
  const char* p = line.c_str();
  long location = 0;
  long file_line = 0;
  if (!number(p, location) || !number(p, file_line)) return false;
  DecisionRecord d;
  d.location = static_cast<unsigned>(location);
  d.line = static_cast<int>(file_line);
  long condition = 0;
  while (number(p, condition)) {
    // Each condition takes the record's running index, which is then advanced, so they are
    // numbered in their order on the line.
    d.conditions.push_back(ConditionRecord{static_cast<unsigned>(condition), d.next_condition_index++});
  }
  while (*p && is_space(*p)) ++p;
  if (*p == '%') d.table = std::string(p + 1);
  current_file().decisions.push_back(std::move(d));
  return true;
}

bool Parser::read_switch(const std::string& line) {
  const char* p = line.c_str();
  long location = 0;
  long file_line = 0;
  if (!number(p, location) || !number(p, file_line)) return false;
  SwitchRecord s;
  s.location = static_cast<unsigned>(location);
  s.line = static_cast<int>(file_line);
  // "9 30 10 31 11 32 12 40" gives cases (10, 31) and (11, 32) and end (12, 40); with no pairs the
  // end keeps its default.
  LocationLine entry;
  while (pair(p, entry)) s.cases.push_back(entry);
  // The writer always writes the end last (mended rule of issue 3).
  if (!s.cases.empty()) {
    s.end = s.cases.back();
    s.cases.pop_back();
  }
  current_file().switches.push_back(std::move(s));
  return true;
}

// Text after the first pair is ignored.
bool Parser::read_pair_line(const std::string& line, std::vector<LocationLine>& records) {
  const char* p = line.c_str();
  LocationLine record;
  if (!pair(p, record)) return false;
  records.push_back(record);
  return true;
}

}  // namespace

MapReader::MapReader() : diagnostics_(std::cerr) {}
MapReader::MapReader(std::ostream& diagnostics) : diagnostics_(diagnostics) {}

MapReadEnd MapReader::read(std::istream& in, ModuleMap& map, bool header_only) {
  LineSource lines(in);
  Parser parser(diagnostics_, map);
  // What read_file discards is this end kind, so its caller cannot tell a separator from the end
  // of input.
  return parser.read(lines, header_only);
}

bool MapReader::read_file(const std::string& path, ModuleMap& map, bool header_only) {
  std::ifstream in(path, std::ios::binary);
  // Only a failure to open gives false; malformed content is reported to the diagnostics stream
  // instead.
  if (!in) return false;
  read(in, map, header_only);
  return true;
}

bool MapReader::skip_to_separator(std::istream& in) {
  std::string line;
  // Plain getline without removing '\r' suffices because is_separator compares only a prefix;
  // false means the input ended without a separator.
  while (std::getline(in, line)) {
    if (is_separator(line)) return true;
  }
  return false;
}

}  // namespace spanlight
