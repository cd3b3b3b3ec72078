// The report texts: cells and truncation, the summary and titles, every
// display level at every coverage level, uncovered-only, sorting, full
// path names; compared as exact text.
#include <gtest/gtest.h>

#include <sstream>

#include "cells.h"
#include "child_order.h"
#include "report_printer.h"
#include "report_test_util.h"
#include "results_loader.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

using testing::calc_map;
using testing::CvrWriter;
using testing::master_map;

// Shorter text is padded with spaces to the width. Longer text keeps width minus 2 characters plus
// "..", at the back by default or at the front. For example, 12 letters at width 10 give
// "abcdefgh.." or "..efghijkl". Text of exactly the width is unchanged.
TEST(Cells, FittingTextToItsWidth) {
  struct Case {
    const char* text;
    std::size_t width;
    bool front;
    const char* fitted;
  };
  const Case cases[] = {
      {"abcdefghijkl", 10, false, "abcdefgh.."},
      {"abcdefghijkl", 10, true, "..efghijkl"},
      {"abcdefghij", 10, false, "abcdefghij"},
      {"abcdefghij", 10, true, "abcdefghij"},
      {"abc", 10, false, "abc       "},
      {"abc", 10, true, "abc       "},
      {"100.00", 10, false, "100.00    "},
      {"", 3, false, "   "},
  };
  for (const Case& c : cases) EXPECT_EQ(fit(c.text, c.width, c.front), c.fitted) << c.text;
  // Two decimals, right-aligned in six characters. 200 / 3 = 66.666… rounds to " 66.67", and 0
  // gets two leading spaces.
  EXPECT_EQ(percent_text(100.0), "100.00");
  EXPECT_EQ(percent_text(0.0), "  0.00");
  EXPECT_EQ(percent_text(200.0 / 3.0), " 66.67");
  // A row joins an indent of 3, the name fitted to width 10, a percent cell and a one-character
  // mark cell.
  EXPECT_EQ(Row(3, "name", 10, false).percent(100.0).cell("H", 1).text(), "   name        100.00      H");
}

// calc.c at multiple-condition level with tables, and src/full.c, whose
// only function, which lies in the file src/full_main.c that it includes,
// was entered:
//   add       entered; decision 1 both outcomes, rows TT and FX seen,
//             condition 2 both outcomes, condition 3 true only
//   classify  entered; statement 9 and case 11 hit, case 12 not; decision
//             14 true only (row T), its condition true only
//   empty     not entered
class Output : public ::testing::Test {
 protected:
  Output() {
    // full.c's only function main( void ) sits in the block of its include file src/full_main.c.
    // That is why each report that shows main's lines prints "File: src/full_main.c" under it.
    const std::string full =
        "#module_name\nsrc/full.c\n#crcs\n-1 00001111 00000000 00000000\n#num_locs\n2\n#language\nC\n"
        "#coverages\nmcc\n#includes\nsrc/full_main.c\n#mainfile\n#functions\n"
        "#includefile\n#functions\nmain( void ) - 2 0 2 1 3 : 0 2 : 3\n";
    // calc.c is named src/calc.c at multiple-condition level, with add's cases "TT", "FX" and "TF"
    // from the map's table text.
    const std::string mmp = dir_.write(
        "app.mmp", master_map(77, {{"calc.cwm", 17, calc_map("mcc", "0000abcd", " %TTFXTF", "src/calc.c")},
                                   {"full.cwm", 2, full}}));
    CvrWriter results = CvrWriter().header(mmp, 77);
    // This line holds add's results, the next classify's, as in the class comment.
    results.totals(7, 0, 1, 1).rows(1, 3, 1, {"TT", "FX"}).totals(5, 2, 3, 2).totals(5, 3, 1, 1);
    results.totals(7, 5, 1, 1).totals(6, 6, 1, 1).totals(6, 8, 1, 1).rows(11, 2, 2, {"T"}).totals(5, 12, 2, 2);
    // With calc.c taking locations 0 to 16, location 17 is the first of full.c, main's entry.
    // empty( void ), at location 15, is never entered.
    results.totals(7, 17, 1, 1);
    const std::string cvr = dir_.write("app.cvr", results.bytes());
    // EXPECT rather than ASSERT, since this runs in a constructor.
    EXPECT_EQ(load_results(model_, cvr, ""), 0) << diagnostics_.str();
  }

  // Unlike the Metrics fixture, this prints the title before the body and returns standard output
  // only. Error text is dropped.
  std::string report(const std::string& options, int level) {
    ReportSettings settings;
    std::vector<std::string> args{"spreport"};
    std::istringstream in(options);
    for (std::string w; in >> w;) args.push_back(w);
    args.push_back("app");
    std::ostringstream err;
    EXPECT_TRUE(parse_command_line(args, settings, err).run);
    std::ostringstream out;
    ReportPrinter printer(settings, level, out, err);
    printer.print_title(model_.application(), "app.cvr");
    printer.print_body(model_.application());
    return out.str();
  }

  testing::TempDir dir_;
  std::ostringstream diagnostics_;
  ResultsModel model_{diagnostics_};
};

struct OutputCase {
  const char* options;
  int level;  // after the downgrade
  const char* text;
};

// Title and body for each display level and coverage level, with
// uncovered-only, sorting, full path names and truncation. The level 3 and
// level 0 reports have no title and no figures.
TEST_F(Output, ReportTexts) {
  // Branch level: add 2 of 2, classify 2 of 4 (case 11 and decision 14 true), empty 0 of 1, so
  // calc.c is 4 of 7 = 57.14. With main's 1 of 1 the application is 5 of 8 = 62.50. At C/D level
  // add is 5 of 6 = 83.33, classify 4 of 8, calc.c 9 of 15 = 60.00, and the application 10 of 16.
  const std::vector<OutputCase> cases = {
      {"-line", 4,
       "Branch Coverage results for 'app.cvr'.\n"
       "app.cvr                62.50    \n"
       "   calc.c                 57.14    \n"
       "      add( int a , int b )  100.00    \n"
       "         Branch 4:             T F\n"
       "      classify( int v )      50.00    \n"
       "         Case   11:            H\n"
       "         Case   12:            -\n"
       "         Branch 14:            T -\n"
       "      empty( void )           0.00    \n"
       "   full.c                100.00    \n"
       "      main( void )          100.00    \n"
       "         File: src/full_main.c\n"},
      {"-cdc", 5,
       "Condition/Decision Coverage results for 'app.cvr'.\n"
       "app.cvr                62.50    \n"
       "   calc.c                 60.00    \n"
       "      add( int a , int b )   83.33    \n"
       "         Branch 4:              83.33    \n"
       "                                             True   False\n"
       "                                  --------   -----  -----\n"
       "                                  Branch     H      H    \n"
       "                                  Cond1      H      H    \n"
       "                                  Cond2      H      -    \n"
       "      classify( int v )      50.00    \n"
       "         Case   11:            H\n"
       "         Case   12:            -\n"
       "         Branch 14:             50.00    \n"
       "                                             True   False\n"
       "                                  --------   -----  -----\n"
       "                                  Branch     H      -    \n"
       "                                  Cond1      H      -    \n"
       "      empty( void )           0.00    \n"
       "   full.c                100.00    \n"
       "      main( void )          100.00    \n"
       "         File: src/full_main.c\n"},
      {"-mcc", 6,
       "Multiple Condition Coverage results for 'app.cvr'.\n"
       "app.cvr                54.55    \n"
       "   calc.c                 50.00    \n"
       "      add( int a , int b )   66.67    \n"
       "         Branch 4:              66.67    \n"
       "                                  Cond1   Cond2   | Hit \n"
       "                                  ------  ------  | --- \n"
       "                                  T       F       |  -  \n"
       "                                  F       X       |  H  \n"
       "                                  T       T       |  H  \n"
       "      classify( int v )      50.00    \n"
       "         Case   11:            H\n"
       "         Case   12:            -\n"
       "         Branch 14:             50.00    \n"
       "                                  Cond1   | Hit \n"
       "                                  ------  | --- \n"
       "                                  F       |  -  \n"
       "                                  T       |  H  \n"
       "      empty( void )           0.00    \n"
       "   full.c                100.00    \n"
       "      main( void )          100.00    \n"
       "         File: src/full_main.c\n"},
      {"-fc -func", 1,
       "Function Coverage results for 'app.cvr'.\n"
       "app.cvr                75.00    \n"
       "   calc.c                 66.67    \n"
       "      add( int a , int b )  H\n"
       "      classify( int v )     H\n"
       "      empty( void )         -\n"
       "   full.c                100.00    \n"
       "      main( void )          H\n"},
      {"-uncov", 4,
       "Branch Coverage results for 'app.cvr'.\n"
       "  -- Only showing uncovered locations.\n"
       "app.cvr                62.50    \n"
       "   calc.c                 57.14    \n"
       "      classify( int v )      50.00    \n"
       "         Case   12:            -\n"
       "         Branch 14:            T -\n"
       "      empty( void )           0.00    \n"
       "   full.c                100.00    \n"},
      {"-mcc -uncov", 6,
       "Multiple Condition Coverage results for 'app.cvr'.\n"
       "  -- Only showing uncovered locations.\n"
       "app.cvr                54.55    \n"
       "   calc.c                 50.00    \n"
       "      add( int a , int b )   66.67    \n"
       "         Branch 4:              66.67    \n"
       "                                  Cond1   Cond2   | Hit \n"
       "                                  ------  ------  | --- \n"
       "                                  T       F       |  -  \n"
       "      classify( int v )      50.00    \n"
       "         Case   12:            -\n"
       "         Branch 14:             50.00    \n"
       "                                  Cond1   | Hit \n"
       "                                  ------  | --- \n"
       "                                  F       |  -  \n"
       "      empty( void )           0.00    \n"
       "   full.c                100.00    \n"},
      {"-func -sort dc", 4,
       "Branch Coverage results for 'app.cvr'.\n"
       "app.cvr                62.50    \n"
       "   full.c                100.00    \n"
       "      main( void )          100.00    \n"
       "   calc.c                 57.14    \n"
       "      add( int a , int b )  100.00    \n"
       "      classify( int v )      50.00    \n"
       "      empty( void )           0.00    \n"},
      {"-func -sort dc -order a", 4,
       "Branch Coverage results for 'app.cvr'.\n"
       "app.cvr                62.50    \n"
       "   calc.c                 57.14    \n"
       "      empty( void )           0.00    \n"
       "      classify( int v )      50.00    \n"
       "      add( int a , int b )  100.00    \n"
       "   full.c                100.00    \n"
       "      main( void )          100.00    \n"},
      {"-mod -sort alpha -fp", 4,
       "Branch Coverage results for 'app.cvr'.\n"
       "app.cvr                62.50    \n"
       "   src/full.c            100.00    \n"
       "   src/calc.c             57.14    \n"},
      {"-nw 10 -trunc front -func", 5,
       "Condition/Decision Coverage results for 'app.cvr'.\n"
       "app.cvr      62.50    \n"
       "   calc.c       60.00    \n"
       "      .. int b )   83.33    \n"
       "      .. int v )   50.00    \n"
       "      ..( void )    0.00    \n"
       "   full.c      100.00    \n"
       "      ..( void )  100.00    \n"},
      {"-appl", 4,
       "Branch Coverage results for 'app.cvr'.\n"
       "app.cvr                62.50    \n"},
      {"-line", 3,
       "app.cvr             \n"
       "   calc.c              \n"
       "      add( int a , int b )\n"
       "      classify( int v )   \n"
       "      empty( void )       \n"
       "   full.c              \n"
       "      main( void )        \n"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(report(c.options, c.level), c.text);
  }
}

// The summary lists one line per measure present in the data, each with the application's figure,
// whatever the printer's level.
TEST_F(Output, SummaryListsTheMeasuresPresent) {
  std::ostringstream out, err;
  ReportSettings settings;
  ReportPrinter(settings, kBranchLevel, out, err).print_summary(model_.application());
  EXPECT_EQ(out.str(),
            "\nSummary of coverage results present: \n"
            "   Function Coverage:  75.00\n"
            "   Branch Coverage:    62.50\n"
            "   C/D Coverage:       62.50\n"
            "   Mult-Cd Coverage:   54.55\n"
            "\n");
  // A Java application with function data alone; no application at all.
  Application java("j");
  // For a Java application "Function" becomes "Method". print writes the summary, then the title,
  // then the body.
  java.language = "Java";
  java.data_flags = kFunctionData;
  out.str("");
  ReportPrinter(settings, kFunctionLevel, out, err).print(&java, "j.cvr");
  EXPECT_EQ(out.str(),
            "\nSummary of coverage results present: \n"
            "   Method Coverage:  0.00\n"
            "\n"
            "Method Coverage results for 'j.cvr'.\n"
            "j                       0.00    \n");
  out.str("");
  // Without an application the summary lists nothing, and the body is a single notice.
  ReportPrinter(settings, kBranchLevel, out, err).print(nullptr, "x.cvr");
  EXPECT_EQ(out.str(),
            "\nSummary of coverage results present: \n"
            "\n"
            "Branch Coverage results for 'x.cvr'.\n"
            "No results for application.\n");
  EXPECT_EQ(err.str(), "");
}

TEST(Titles, ByCoverageLevel) {
  // Levels 0 and 3 have no title. Each other level names its measure.
  const std::pair<int, const char*> cases[] = {
      {0, ""},
      {1, "Function Coverage results for 'a.cvr'.\n"},
      {2, "Statement Coverage results for 'a.cvr'.\n"},
      {3, ""},
      {4, "Branch Coverage results for 'a.cvr'.\n"},
      {5, "Condition/Decision Coverage results for 'a.cvr'.\n"},
      {6, "Multiple Condition Coverage results for 'a.cvr'.\n"},
  };
  Application app("a");
  for (const auto& [level, title] : cases) {
    std::ostringstream out, err;
    ReportSettings settings;
    ReportPrinter(settings, level, out, err).print_title(&app, "a.cvr");
    EXPECT_EQ(out.str(), title) << level;
  }
}

// The functions' branch figures are 50, 100, 50, 100 and 0. Descending gives f1 f3 f0 f2 f4, and
// ascending gives f4 f0 f2 f1 f3. Ties keep stored order both ways. Alphabetic order without
// ascending runs from f4 down to f0.
TEST(ChildOrder, InsertionSortKeepsTiesInStoredOrder) {
  // Branch figures 50, 100, 50, 100, 0 for functions f0..f4.
  std::vector<std::unique_ptr<Function>> functions;
  std::vector<const Node*> stored;
  const std::uint32_t covered[] = {1, 2, 1, 2, 0};
  for (int i = 0; i < 5; i++) {
    functions.push_back(std::make_unique<Function>("f" + std::to_string(i)));
    functions.back()->counters.branch_total = 2;
    functions.back()->counters.branch_covered = covered[i];
    stored.push_back(functions.back().get());
  }
  auto names = [](const std::vector<const Node*>& nodes) {
    std::string text;
    for (const Node* n : nodes) text += n->name + " ";
    return text;
  };
  EXPECT_EQ(names(ordered(stored, kNoSort, false)), "f0 f1 f2 f3 f4 ");
  EXPECT_EQ(names(ordered(stored, kSortBranch, false)), "f1 f3 f0 f2 f4 ");
  EXPECT_EQ(names(ordered(stored, kSortBranch, true)), "f4 f0 f2 f1 f3 ");
  EXPECT_EQ(names(ordered(stored, kSortAlpha, false)), "f4 f3 f2 f1 f0 ");

  // Metric keys reorder functions only; modules sort by their base names.
  functions[0]->metrics = FunctionMetrics{};
  functions[0]->metrics->total_operands = 7;
  EXPECT_EQ(names(ordered(stored, kSortFirstMetric + 3, false)), "f0 f1 f2 f3 f4 ");
  EXPECT_EQ(names(ordered(stored, kSortFirstMetric + 3, true)), "f1 f2 f3 f4 f0 ");
  // Modules sort by base name: "a.c", "b.c" and "c.c" ascending give z/a.c, b.c, a/c.c.
  Module a("z/a.c"), b("b.c"), c("a/c.c");
  EXPECT_EQ(names(ordered({&a, &b, &c}, kSortAlpha, true)), "z/a.c b.c a/c.c ");
  EXPECT_EQ(names(ordered({&a, &b, &c}, kSortFirstMetric, true)), "z/a.c b.c a/c.c ");
  // sort_name drops the directory part of a module name.
  EXPECT_EQ(sort_name(a), "a.c");
}

}  // namespace
}  // namespace spanlight
