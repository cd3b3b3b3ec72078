// A small hand-built module map shared by the writer and reader tests.
#pragma once

#include "module_map.h"

namespace spanlight::testing {

// Five directives name four files, a.c 0, stdio.h 1, b.h 2 and empty.h 3, and the one at 71
// returns to a.c, file 0 again. stdio.h gets a statement so a filter excluding /usr/include has a
// record to drop, and empty.h gets none so it is written as a block of empty sections.
inline ModuleMap sample_map() {
  ModuleMap map;
  map.module_name = "a.c";
  map.modification_time = 1700000000;
  map.original_checksum = 0x1234abcd;
  map.source_checksum = 0xffffffff;
  map.token_checksum = 0x0000beef;
  map.location_count = 18;
  map.mcc_table_size = 0;
  map.offset_variable = "cov0123abc";
  map.language = "C";
  map.coverage = MapCoverage::kConditionDecision;

  FileTable& files = map.files;
  files.register_original("a.c");
  files.add_directive(1, "a.c", 1);
  files.add_directive(40, "/usr/include/stdio.h", 1);
  files.add_directive(60, "b.h", 1);
  files.add_directive(70, "empty.h", 1);
  files.add_directive(71, "a.c", 30);

  FileRecords& a = files.file(0);
  // Function fields in order: name, start line, first location, location count, end line, exit
  // pairs, entry pairs and metrics tail.
  a.functions.push_back({"main( void )", 3, 0, 4, 9, {{2, 5}, {4, 9}}, {{0, 3}}, ""});
  a.functions.push_back({"operator-", 11, 5, 1, 12, {}, {}, ""});
  // Decision fields: location, line, (location, index) conditions, optional table and next
  // condition index, 2 after two conditions.
  a.decisions.push_back({1, 4, {{2, 0}, {3, 1}}, std::nullopt, 2});
  a.decisions.push_back({6, 14, {}, std::string("TTF"), 0});
  // Switch fields: location, line, cases and the end pair.
  a.switches.push_back({7, 15, {{8, 16}}, LocationLine{9, 15}});
  a.switches.push_back({10, 20, {{11, 20}}, LocationLine{12, 20}});  // all on one line
  a.statements = {{13, 21}, {14, 22}};

  files.file(1).statements.push_back({15, 100});

  FileRecords& b = files.file(2);
  b.functions.push_back(
      {"inl( int x )", 2, 16, 2, 3, {{17, 3}}, {{16, 2}}, " : METRICS 1 1 0.00 4.75 0.67 2 1 2 1  +"});
  b.catches.push_back({18, 4});
  return map;
}

// The text of sample_map() with /usr/include excluded by the filter.
inline const char* sample_map_text() {
  // Sections appear in a fixed order, empty ones still with their header, and `cdc` is the code
  // for kConditionDecision. Function lines follow `name - start first count exits :  entries :
  // end`, with the metrics tail after when present; the includes list holds only b.h and empty.h.
  return "#module_name\n"
         "a.c\n"
         "#crcs\n"
         "1700000000 1234abcd ffffffff 0000beef\n"
         "#num_locs\n"
         "18\n"
         "#mcctablesize\n"
         "0\n"
         "#offsetvar\n"
         "cov0123abc\n"
         "#language\n"
         "C\n"
         "#coverages\n"
         "cdc\n"
         "#includes\n"
         "b.h\n"
         "empty.h\n"
         "#mainfile\n"
         "#functions\n"
         "main( void ) - 3 0 4 2 5 4 9 :  0 3 : 9\n"
         "operator- - 11 5 1 :  : 12\n"
         "#decisions\n"
         "1 4 2 3\n"
         "6 14 %TTF\n"
         "#switches\n"
         "7 15 8 16 9 15\n"
         "10 20 11 20 12 20\n"
         "#statements\n"
         "13 21\n"
         "14 22\n"
         "#catches\n"
         "#includefile\n"
         "#functions\n"
         "inl( int x ) - 2 16 2 17 3 :  16 2 : 3 : METRICS 1 1 0.00 4.75 0.67 2 1 2 1  +\n"
         "#decisions\n"
         "#switches\n"
         "#statements\n"
         "#catches\n"
         "18 4\n"
         "#includefile\n"
         "#functions\n"
         "#decisions\n"
         "#switches\n"
         "#statements\n"
         "#catches\n";
}

}  // namespace spanlight::testing
