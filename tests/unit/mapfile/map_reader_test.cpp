/*
 * Tests MapReader, which reads the text form of a module map, sections each opened by a `#` header
 * line, into a ModuleMap and writes problems to the stream it was built with. Header sections fill
 * single values, while `#mainfile` and each `#includefile` open a file whose sections fill its
 * records. read returns why it stopped: end of input, a separator line, or, in header-only mode,
 * the first `#functions` header; skip_to_separator moves a stream past the next separator, so one
 * reader can walk several maps in a row. The round trips read the writer's own text back.
 */
#include "map_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "map_test_util.h"
#include "map_writer.h"
#include "support/filterman.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

// Result of read_text: the map, the messages written during the read and why reading stopped.
struct Read {
  ModuleMap map;
  std::string diagnostics;
  MapReadEnd end = MapReadEnd::kEndOfInput;
};

// A new reader and message stream for each text keep one case's messages apart from another's.
Read read_text(const std::string& text, bool header_only = false) {
  Read r;
  std::istringstream in(text);
  std::ostringstream diagnostics;
  MapReader reader(diagnostics);
  r.end = reader.read(in, r.map, header_only);
  r.diagnostics = diagnostics.str();
  return r;
}

// Compares only the location and line fields.
bool same(const LocationLine& a, const LocationLine& b) { return a.location == b.location && a.line == b.line; }

// Sizes are asserted first so the loop never indexes past the shorter list; a failed ASSERT
// returns from this helper, not from the test.
void expect_same_pairs(const std::vector<LocationLine>& a, const std::vector<LocationLine>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(same(a[i], b[i])) << what << " " << i;
}

// Compares each record list of two files in order, field by field, so a record read into another
// place or position fails.
void expect_same_records(const FileRecords& a, const FileRecords& b) {
  EXPECT_EQ(a.name, b.name);
  ASSERT_EQ(a.functions.size(), b.functions.size()) << a.name;
  for (std::size_t i = 0; i < a.functions.size(); ++i) {
    const FunctionRecord& x = a.functions[i];
    const FunctionRecord& y = b.functions[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.start_line, y.start_line);
    EXPECT_EQ(x.first_location, y.first_location);
    EXPECT_EQ(x.location_count, y.location_count);
    EXPECT_EQ(x.end_line, y.end_line);
    EXPECT_EQ(x.metrics_tail, y.metrics_tail);
    expect_same_pairs(x.exits, y.exits, "exits");
    expect_same_pairs(x.entries, y.entries, "entries");
  }
  ASSERT_EQ(a.decisions.size(), b.decisions.size());
  for (std::size_t i = 0; i < a.decisions.size(); ++i) {
    const DecisionRecord& x = a.decisions[i];
    const DecisionRecord& y = b.decisions[i];
    EXPECT_EQ(x.location, y.location);
    EXPECT_EQ(x.line, y.line);
    EXPECT_EQ(x.table, y.table);
    EXPECT_EQ(x.next_condition_index, y.next_condition_index);
    ASSERT_EQ(x.conditions.size(), y.conditions.size());
    for (std::size_t k = 0; k < x.conditions.size(); ++k) {
      EXPECT_EQ(x.conditions[k].location, y.conditions[k].location);
      EXPECT_EQ(x.conditions[k].index, y.conditions[k].index);
    }
  }
  ASSERT_EQ(a.switches.size(), b.switches.size());
  for (std::size_t i = 0; i < a.switches.size(); ++i) {
    const SwitchRecord& x = a.switches[i];
    const SwitchRecord& y = b.switches[i];
    EXPECT_EQ(x.location, y.location);
    EXPECT_EQ(x.line, y.line);
    expect_same_pairs(x.cases, y.cases, "cases");
    ASSERT_EQ(x.end.has_value(), y.end.has_value());
    if (x.end) {
      EXPECT_TRUE(same(*x.end, *y.end));
    }
  }
  expect_same_pairs(a.statements, b.statements, "statements");
  expect_same_pairs(a.catches, b.catches, "catches");
}

// The filter excludes /usr/include, so the written stdio.h file is left out: only three files come
// back, and read files 1 and 2 match written files 2 and 3. The checksums come from `1700000000
// 1234abcd ffffffff 0000beef`, hex after the time.
TEST(MapReader, RoundTrip) {
  const ModuleMap written = testing::sample_map();
  testing::TempDir dir;
  std::ostringstream filter_diagnostics;
  const Filter filter(dir.write("cw_filter", "EXCLUDE /usr/include/*\n"), filter_diagnostics);
  const std::string text = module_map_text(written, filter);

  const Read r = read_text(text);
  EXPECT_EQ(r.diagnostics, "");
  EXPECT_EQ(r.end, MapReadEnd::kEndOfInput);
  const ModuleMap& map = r.map;
  EXPECT_EQ(map.module_name, "a.c");
  EXPECT_EQ(map.modification_time, 1700000000);
  EXPECT_EQ(map.original_checksum, 0x1234abcdu);
  EXPECT_EQ(map.source_checksum, 0xffffffffu);
  EXPECT_EQ(map.token_checksum, 0xbeefu);
  EXPECT_EQ(map.location_count, 18u);
  EXPECT_EQ(map.mcc_table_size, 0);
  EXPECT_EQ(map.offset_variable, "cov0123abc");
  EXPECT_EQ(map.language, "C");
  EXPECT_EQ(map.coverage, MapCoverage::kConditionDecision);
  EXPECT_EQ(map.includes, (std::vector<std::string>{"b.h", "empty.h"}));
  ASSERT_EQ(map.files.file_count(), 3u);
  expect_same_records(map.files.file(0), written.files.file(0));
  expect_same_records(map.files.file(1), written.files.file(2));
  expect_same_records(map.files.file(2), written.files.file(3));
  EXPECT_FALSE(map.objects.has_value());

  // Written again, the map read back gives the same text.
  const Filter everything("/nonexistent/cw_filter");
  EXPECT_EQ(module_map_text(map, everything), text);
}

// For each coverage level, with an MCC table size and an objects block set, writing, reading and
// writing again gives the same text with no messages.
TEST(MapReader, RoundTripWithObjectsAndEveryCoverage) {
  for (const MapCoverage coverage : {MapCoverage::kFunction, MapCoverage::kDecision,
                                     MapCoverage::kConditionDecision, MapCoverage::kMultipleCondition}) {
    ModuleMap map = testing::sample_map();
    map.coverage = coverage;
    map.mcc_table_size = 7;
    map.objects = "Name: B 0 12 \nParents: A 0 \nChildren: \nMethods: 1 \nB::f(int)\n0 \nMetrics: 1 0 2 \n";
    const Filter everything("/nonexistent/cw_filter");
    const std::string text = module_map_text(map, everything);
    const Read r = read_text(text);
    EXPECT_EQ(r.diagnostics, "");
    EXPECT_EQ(r.map.coverage, coverage);
    EXPECT_EQ(r.map.mcc_table_size, 7);
    EXPECT_EQ(r.map.objects, map.objects);
    EXPECT_EQ(module_map_text(r.map, everything), text);
  }
}

struct MessageCase {
  std::string text;
  std::string diagnostics;
};

// A header followed by nothing but blank lines up to the end reports `malformed mapfile`, a bad
// value `malformed locations`; a header standing where a value belongs is reported and then still
// read as a header. The CRC message echoes the offending line after a tab, an empty one at the end
// of input. Negative numbers in statement, catch or switch pairs give the atopos message, while
// empty sections give none.
TEST(MapReader, Messages) {
  const MessageCase cases[] = {
      {"#num_locs\n", "ParseNumLocs: malformed mapfile.\n"},
      {"#num_locs\nmany\n", "ParseNumLocs: malformed locations.\n"},
      {"#num_locs\n#offsetvar\ncov0\n", "ParseNumLocs: malformed locations.\n"},
      {"#mcctablesize\n", "ParseMCCTabSize: malformed mapfile.\n"},
      {"#mcctablesize\nx1\n", "ParseMCCTabSize: malformed locations.\n"},
      {"#offsetvar\n", "ParseOffset: malformed mapfile.\n"},
      {"#offsetvar\n\n   \n", "ParseOffset: malformed mapfile.\n"},
      {"#language\n", "ParseLanguage: malformed mapfile.\n"},
      {"#coverages\nbc\n", "ParseCoverages: malformed name of coverage 'bc'.\n"},
      {"#coverages\n", ""},
      {"#includes\n", "ParseIncludes: malformed mapfile.\n"},
      {"#includes\n#mainfile\n", ""},
      {"#module_name\n", "ParseOriginalName: malformed mapfile.\n"},
      {"#original\n", "ParseOriginalName: malformed mapfile.\n"},
      {"#crcs\n12 zz\n", "Error: Bad format for CRC in mapfile.\n\t12 zz\n"},
      {"#crcs\n12 1 2\n", "Error: Bad format for CRC in mapfile.\n\t12 1 2\n"},
      {"#crcs\n", "Error: Bad format for CRC in mapfile.\n\t\n"},
      {"#crcs\n#num_locs\n3\n", "Error: Bad format for CRC in mapfile.\n\t#num_locs\n"},
      {"#statements\n-1 5\n", "atopos: got negative integer !!!\n"},
      {"#catches\n4 -5\n", "atopos: got negative integer !!!\n"},
      {"#switches\n1 2 -3 4 5 2\n", "atopos: got negative integer !!!\n"},
      {"#mainfile\n#functions\n#decisions\n#switches\n#statements\n#catches\n", ""},
  };
  for (const MessageCase& c : cases) EXPECT_EQ(read_text(c.text).diagnostics, c.diagnostics) << c.text;
}

// Counts take C-style prefixes, `0x10` is 16 and `010` is 8; carriage returns and surrounding
// blanks are trimmed and blank lines before a value skipped. The module name keeps inner spaces
// and backslashes and also names file 0. An empty coverage section leaves the coverage unset. In
// the CRC line the time is signed decimal and the checksums hex, `0000abcd` giving 0xabcd.
TEST(MapReader, HeaderValues) {
  EXPECT_EQ(read_text("#num_locs\n0x10\n").map.location_count, 16u);
  EXPECT_EQ(read_text("#num_locs\n010\n").map.location_count, 8u);
  EXPECT_EQ(read_text("#num_locs\r\n  25  \r\n").map.location_count, 25u);
  EXPECT_EQ(read_text("#num_locs\n\n   \n\t\n7\n").map.location_count, 7u);
  EXPECT_EQ(read_text("#num_locs\n#offsetvar\ncov0x\n").map.offset_variable, "cov0x");
  EXPECT_EQ(read_text("#original\nold.c\n").map.module_name, "old.c");
  EXPECT_EQ(read_text("#module_name\nc:\\dir with space\\a.c\r\n").map.module_name, "c:\\dir with space\\a.c");
  EXPECT_EQ(read_text("#module_name\nm.c\n").map.files.file(0).name, "m.c");
  EXPECT_EQ(read_text("#language\n  C++  \n").map.language, "C++");
  EXPECT_EQ(read_text("#coverages\nno_cov\n").map.coverage, MapCoverage::kNone);
  EXPECT_EQ(read_text("#coverages\nmcc\n").map.coverage, MapCoverage::kMultipleCondition);
  EXPECT_EQ(read_text("#coverages\nfc\n").map.coverage, MapCoverage::kFunction);
  EXPECT_EQ(read_text("#coverages\n#includes\n").map.coverage, std::nullopt);
  const Read coverless = read_text("#coverages\n#includes\na.h\nb.h\n#mainfile\n");
  EXPECT_EQ(coverless.map.includes, (std::vector<std::string>{"a.h", "b.h"}));
  const Read crcs = read_text("#crcs\n-1 0000abcd ffffffff 00000000\n");
  EXPECT_EQ(crcs.diagnostics, "");
  EXPECT_EQ(crcs.map.modification_time, -1);
  EXPECT_EQ(crcs.map.original_checksum, 0xabcdu);
  EXPECT_EQ(crcs.map.source_checksum, 0xffffffffu);
  EXPECT_EQ(crcs.map.token_checksum, 0u);
  // A header in place of a value is still read as a header.
  const Read crc_header = read_text("#crcs\n#num_locs\n3\n");
  EXPECT_EQ(crc_header.map.location_count, 3u);
}

// The name is everything before the ` - ` that precedes the numbers, so the `-` of `operator-`,
// `operator-=` or `operator--` stays in it; runs of blanks and tabs shrink to one space and
// leading blanks go. The first number is the start line and the one after the second `:` the end
// line, here 1 and 4.
TEST(MapReader, FunctionNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"operator- - 1 5 1 :  : 4", "operator-"},
      {"operator-= - 1 5 1 :  : 4", "operator-="},
      {"operator-( int a , int b ) - 1 2 3 :  : 4", "operator-( int a , int b )"},
      {"A::operator-- - 1 2 3 :  : 4", "A::operator--"},
      {"f(  int   x\t) - 1 2 3 :  : 4", "f( int x )"},
      {"  g( void ) - 1 2 3 :  : 4 : METRICS 1 1 0.00 4.75 0.67 2 1 2 1  +", "g( void )"},
  };
  for (const auto& [line, name] : cases) {
    const Read r = read_text("#functions\n" + line + "\n");
    ASSERT_EQ(r.map.files.file(0).functions.size(), 1u) << line;
    EXPECT_EQ(r.map.files.file(0).functions[0].name, name);
    EXPECT_EQ(r.map.files.file(0).functions[0].start_line, 1) << line;
    EXPECT_EQ(r.map.files.file(0).functions[0].end_line, 4) << line;
    EXPECT_EQ(r.diagnostics, "") << line;
  }
}

TEST(MapReader, FunctionFields) {
  const Read r = read_text(
      "#functions\n"
      "main( void ) - 3 0 4 2 5 4 9 :  0 3 : 9\n"
      "h( ) - 20 7 3 8 21 9 22 :  7 20 : 23 : METRICS 3 4 1234.57 98.70 0.08 5 7 12 15  +\n");
  const auto& functions = r.map.files.file(0).functions;
  ASSERT_EQ(functions.size(), 2u);
  EXPECT_EQ(functions[0].start_line, 3);
  EXPECT_EQ(functions[0].first_location, 0u);
  EXPECT_EQ(functions[0].location_count, 4u);
  ASSERT_EQ(functions[0].exits.size(), 2u);
  EXPECT_EQ(functions[0].exits[1].location, 4u);
  EXPECT_EQ(functions[0].exits[1].line, 9);
  ASSERT_EQ(functions[0].entries.size(), 1u);
  EXPECT_EQ(functions[0].end_line, 9);
  EXPECT_EQ(functions[0].metrics_tail, "");
  EXPECT_EQ(functions[1].end_line, 23);
  EXPECT_EQ(functions[1].metrics_tail, " : METRICS 3 4 1234.57 98.70 0.08 5 7 12 15  +");
  // Words between the first and the second ':' that are not pairs are passed over.
  const Read odd = read_text("#functions\nf( ) - 1 2 3 4 5 : what ever : 6\n");
  ASSERT_EQ(odd.map.files.file(0).functions.size(), 1u);
  EXPECT_EQ(odd.map.files.file(0).functions[0].end_line, 6);
  EXPECT_TRUE(odd.map.files.file(0).functions[0].entries.empty());
}

// After the switch's location and line, pairs are read and the last whole pair becomes the end,
// the rest cases: `14 30` has no pair, so neither cases nor end, and `16 40 17 41` has one, which
// is the end. The final `20` has no partner, so (19, 51) ends that switch.
TEST(MapReader, SwitchesTakeTheLastPairAsTheEnd) {
  const Read r = read_text(
      "#switches\n"
      "7 15 8 15 9 15\n"    // one line: the case stays a case
      "10 20 11 21 12 22 13 20\n"
      "14 30\n"
      "16 40 17 41\n"
      "18 50 19 51 20\n");  // a dangling number is no pair
  const auto& switches = r.map.files.file(0).switches;
  ASSERT_EQ(switches.size(), 5u);
  ASSERT_EQ(switches[0].cases.size(), 1u);
  EXPECT_EQ(switches[0].cases[0].location, 8u);
  EXPECT_EQ(switches[0].end->location, 9u);
  ASSERT_EQ(switches[1].cases.size(), 2u);
  EXPECT_EQ(switches[1].cases[1].line, 22);
  EXPECT_EQ(switches[1].end->location, 13u);
  EXPECT_TRUE(switches[2].cases.empty());
  EXPECT_FALSE(switches[2].end.has_value());
  EXPECT_TRUE(switches[3].cases.empty());
  EXPECT_EQ(switches[3].end->location, 17u);
  EXPECT_TRUE(switches[4].cases.empty());
  EXPECT_EQ(switches[4].end->location, 19u);
}

// After location and line come condition locations, indexed 0, 1 and so on in order, so `1 4 2 3`
// gives 3 at index 1. A `%` opens the truth table, which runs to the end of the line with inner
// spaces kept, `TF X`.
TEST(MapReader, Decisions) {
  const Read r = read_text("#decisions\n1 4 2 3\n6 14 %TTF\n7 15 8 9   %TF X\n10 16\n");
  const auto& decisions = r.map.files.file(0).decisions;
  ASSERT_EQ(decisions.size(), 4u);
  ASSERT_EQ(decisions[0].conditions.size(), 2u);
  EXPECT_EQ(decisions[0].conditions[1].location, 3u);
  EXPECT_EQ(decisions[0].conditions[1].index, 1);
  EXPECT_FALSE(decisions[0].table.has_value());
  EXPECT_EQ(decisions[1].table, std::string("TTF"));
  EXPECT_TRUE(decisions[1].conditions.empty());
  EXPECT_EQ(decisions[2].conditions.size(), 2u);
  EXPECT_EQ(decisions[2].table, std::string("TF X"));
  EXPECT_EQ(decisions[3].line, 16);
}

// A line that does not begin with a number ends its section without a message: `4 5` after `foo 3`
// is lost. A lone `8` also ends the catches, and `nodash 1 2 3` ends the functions, so the `f( )`
// line after it is dropped.
TEST(MapReader, NonNumberEndsTheSection) {
  const Read r = read_text(
      "#statements\n1 2\nfoo 3\n4 5\n"
      "#catches\n6 7\n8\n9 10\n"
      "#decisions\nx 1\n2 3\n"
      "#functions\nnodash 1 2 3\nf( ) - 1 2 3 :  : 4\n");
  const FileRecords& file = r.map.files.file(0);
  ASSERT_EQ(file.statements.size(), 1u);
  EXPECT_EQ(file.statements[0].location, 1u);
  ASSERT_EQ(file.catches.size(), 1u);
  EXPECT_TRUE(file.decisions.empty());
  EXPECT_TRUE(file.functions.empty());
  EXPECT_EQ(r.diagnostics, "");
}

// Lines under `#blocks`, `#whatever`, `#time_stamp` and `#DRR`, and pairs placed straight under
// `#mainfile`, are ignored; only the statement and catch pairs are kept.
TEST(MapReader, UnknownAndUnwrittenHeadersAreSkipped) {
  const Read r = read_text(
      "#mainfile\n1 2\n"
      "#statements\n3 4\n"
      "#blocks\n5 6\n"
      "#whatever\n7 8\n"
      "#time_stamp\n12345\n"
      "#DRR\n1 1\n"
      "#catches\n9 10\n");
  const FileRecords& file = r.map.files.file(0);
  ASSERT_EQ(file.statements.size(), 1u);
  EXPECT_EQ(file.statements[0].location, 3u);
  ASSERT_EQ(file.catches.size(), 1u);
  EXPECT_EQ(file.catches[0].location, 9u);
}

// Each `#includefile` opens the next file and names it with the next `#includes` entry; the third
// block finds no name left and gets an empty name.
TEST(MapReader, IncludeFilesTakeTheIncludesNamesInOrder) {
  const Read r = read_text(
      "#includes\nb.h\nc.h\n"
      "#mainfile\n#statements\n1 1\n"
      "#includefile\n#statements\n2 2\n"
      "#includefile\n#statements\n3 3\n"
      "#includefile\n#statements\n4 4\n");
  ASSERT_EQ(r.map.files.file_count(), 4u);
  EXPECT_EQ(r.map.files.file(1).name, "b.h");
  EXPECT_EQ(r.map.files.file(2).name, "c.h");
  EXPECT_EQ(r.map.files.file(3).name, "");  // more blocks than names
  EXPECT_EQ(r.map.files.file(2).statements[0].location, 3u);
  EXPECT_EQ(r.map.files.file(3).statements[0].location, 4u);
}

// Header-only reading stops right after the first `#functions` line, leaving the stream at main's
// line and the map with header values but no functions; no separator follows, so skip_to_separator
// then fails.
TEST(MapReader, HeaderOnlyStopsAtTheFirstFunctions) {
  std::istringstream in(std::string(testing::sample_map_text()) + "trailing\n");
  std::ostringstream diagnostics;
  MapReader reader(diagnostics);
  ModuleMap map;
  EXPECT_EQ(reader.read(in, map, true), MapReadEnd::kHeaderDone);
  EXPECT_EQ(map.location_count, 18u);
  EXPECT_EQ(map.includes.size(), 2u);
  EXPECT_EQ(map.offset_variable, "cov0123abc");
  EXPECT_TRUE(map.files.file(0).functions.empty());
  std::string next;
  std::getline(in, next);
  EXPECT_EQ(next, "main( void ) - 3 0 4 2 5 4 9 :  0 3 : 9");
  EXPECT_FALSE(MapReader::skip_to_separator(in));
  EXPECT_EQ(diagnostics.str(), "");
}

// skip_to_separator passes the lines before the first separator. A full read stops at the next
// separator with kSeparator, leaving the stream at the second map, which the same reader reads to
// the end. A header-only read leaves the rest of the first map unread until skip_to_separator
// passes it, and the second map has no `#functions`, so its header-only read runs to the end.
TEST(MapReader, ReadsOneMapUpToTheSeparator) {
  const std::string master = std::string("MMPCovRes 0 4 123\na.cwm 18\nb.cwm 2\n") + "@@@MAPSEPARATOR@@@\n" +
                             testing::sample_map_text() + "@@@MAPSEPARATOR@@@\n" +
                             "#module_name\nb.c\n#num_locs\n2\n#mainfile\n#statements\n0 1\n1 2\n";
  std::istringstream in(master);
  ASSERT_TRUE(MapReader::skip_to_separator(in));
  std::ostringstream diagnostics;
  MapReader reader(diagnostics);
  ModuleMap first;
  EXPECT_EQ(reader.read(in, first), MapReadEnd::kSeparator);
  EXPECT_EQ(first.module_name, "a.c");
  EXPECT_EQ(first.files.file_count(), 3u);
  ModuleMap second;
  EXPECT_EQ(reader.read(in, second), MapReadEnd::kEndOfInput);
  EXPECT_EQ(second.module_name, "b.c");
  EXPECT_EQ(second.location_count, 2u);
  EXPECT_EQ(second.files.file(0).statements.size(), 2u);
  EXPECT_EQ(diagnostics.str(), "");

  // Header only, then on to the next map.
  std::istringstream again(master);
  MapReader::skip_to_separator(again);
  ModuleMap header;
  EXPECT_EQ(reader.read(again, header, true), MapReadEnd::kHeaderDone);
  EXPECT_TRUE(MapReader::skip_to_separator(again));
  ModuleMap header2;
  EXPECT_EQ(reader.read(again, header2, true), MapReadEnd::kEndOfInput);  // no "#functions" in it
  EXPECT_EQ(header2.module_name, "b.c");
}

// The objects block keeps its lines with their newlines up to the empty line, which is not kept;
// the statements after it are still read.
TEST(MapReader, ObjectsEndAtAnEmptyLineOrHeader) {
  const Read r = read_text("#objects\nName: B 0 12 \nParents: \n\n#statements\n1 2\n");
  EXPECT_EQ(r.map.objects, std::string("Name: B 0 12 \nParents: \n"));
  EXPECT_EQ(r.map.files.file(0).statements.size(), 1u);
}

// read_file reports a missing file with false; in the sample text stdio.h is absent, so b.h is
// file 1.
TEST(MapReader, ReadFile) {
  testing::TempDir dir;
  std::ostringstream diagnostics;
  MapReader reader(diagnostics);
  ModuleMap map;
  EXPECT_FALSE(reader.read_file(dir.file("missing.cwm"), map));
  EXPECT_TRUE(reader.read_file(dir.write("a.cwm", testing::sample_map_text()), map));
  EXPECT_EQ(map.files.file(1).name, "b.h");
}

}  // namespace
}  // namespace spanlight
