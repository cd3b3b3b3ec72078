// The module map a whole instcc run writes for a small file: every record
// section, `#num_locs` and `#mcctablesize`.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "instcc_run.h"
#include "front_end_parse.h"
#include "temp_dir.h"

namespace spanlight::testing {
namespace {

struct Instcc {
  int status;
  std::string map;
  std::string instrumented;
};

Instcc run(const std::string& source, const std::vector<std::string>& options) {
  TempDir dir;
  std::vector<std::string> arguments{"instcc"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(dir.write("s.c", source));
  arguments.push_back(dir.write("s.i", source));
  arguments.push_back(dir.file("s.inst.c"));
  arguments.push_back(dir.file("s.cwm"));
  arguments.push_back(dir.file("no-filter"));
  arguments.push_back("cov0V");
  std::ostringstream diagnostics;
  RunEnvironment environment;
  environment.diagnostics = &diagnostics;
  environment.install_memory_handler = false;
  const int status = run_instcc(
      arguments, front_end_parse(), environment);
  return {status, TempDir::read(dir.file("s.cwm")), TempDir::read(dir.file("s.inst.c"))};
}

// Without line directives input line 0 is line 1 of the original file.
const char* const kSource =
    "int g(int);\n"
    "int f(int a, int b)\n"
    "{\n"
    "  int r = 0;\n"
    "  if (a && !b)\n"
    "    r = 1;\n"
    "  switch (a) {\n"
    "  case 1:\n"
    "    r += 2;\n"
    "  default:\n"
    "    r = a ? r : 0;\n"
    "  }\n"
    "  while (r > 10) r--;\n"
    "  return r;\n"
    "}\n";

// Statement and multiple-condition coverage together: probes of every kind
// C has, numbered in the order they are written:
//   0 entry (line 3); 1 statement `if` (5); 2 decision `a && !b` with
//   conditions 3 `a` and 4 `b`; 5 statement `r = 1` (6); 6 statement
//   `switch` (7); 7 switch start; 8 statement `case 1:` (8); 9 statement
//   `r += 2` (9); 10 its case, on the label's line 8; 11 statement
//   `default:` (10); 12 statement `r = a ? r : 0` (11); 13 its case (10);
//   14 decision `a` with condition 15; 16 switch end; 17 statement `while`
//   (13); 18 decision `r > 10` with condition 19; 20 statement `r--`;
//   21 statement `return` (14); 22 its exit; 23 the end of the body.
TEST(MapRecords, EverySectionOfASmallFile) {
  const Instcc r = run(kSource, {"-config:gcc12_c", "-sc", "-mcc"});
  ASSERT_EQ(r.status, 0);
  const std::size_t header = r.map.find("#num_locs\n");
  ASSERT_NE(header, std::string::npos) << r.map;
  EXPECT_EQ(r.map.substr(header),
            "#num_locs\n24\n"
            "#mcctablesize\n13\n"  // (6 + 1) + (2 + 1) + (2 + 1)
            "#offsetvar\ncov0V\n"
            "#language\nC\n"
            "#coverages\nmcc\n"
            "#includes\n"
            "#mainfile\n"
            "#functions\n"
            "f( int a , int b ) - 3 0 23 22 14 23 3 :  0 3 : 14\n"
            "#decisions\n"
            "2 5 3 4 %TFFXTT\n"
            "14 11 15 %TF\n"
            "18 13 19 %TF\n"
            "#switches\n"
            "7 7 10 8 13 10 16 7\n"
            "#statements\n"
            "1 5\n5 6\n6 7\n8 8\n9 9\n11 10\n12 11\n17 13\n20 13\n21 14\n"
            "#catches\n");
  // The module's location count is in its identification string too.
  EXPECT_NE(r.instrumented.find(":24:"), std::string::npos);
}

TEST(MapRecords, LevelsDecideTheRecordsAndTheCounts) {
  struct Case {
    std::vector<std::string> options;
    const char* num_locs;
    const char* table_size;
    const char* first_decision;  // the `if` decision's record
  } cases[] = {
      {{"-dc"}, "#num_locs\n10\n", "#mcctablesize\n0\n", "#decisions\n1 5\n"},
      {{"-cdc"}, "#num_locs\n14\n", "#mcctablesize\n0\n", "#decisions\n1 5 2 3\n"},
      {{"-mcc"}, "#num_locs\n14\n", "#mcctablesize\n13\n", "#decisions\n1 5 2 3 %TFFXTT\n"},
      {{"-fc"}, "#num_locs\n3\n", "#mcctablesize\n0\n", "#decisions\n#switches\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options{"-config:gcc12_c"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const Instcc r = run(kSource, options);
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.map.find(c.num_locs), std::string::npos) << c.options[0] << "\n" << r.map;
    EXPECT_NE(r.map.find(c.table_size), std::string::npos) << c.options[0];
    EXPECT_NE(r.map.find(c.first_decision), std::string::npos) << c.options[0] << "\n" << r.map;
    EXPECT_NE(r.map.find("#statements\n#catches\n"), std::string::npos) << c.options[0];
  }
}

}  // namespace
}  // namespace spanlight::testing
