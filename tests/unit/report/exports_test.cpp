// The exports' foundations: the hit counts that loading keeps, the view
// that every export reads (measures by level, -uncov, lines and branch
// items), the lcov text of a known model, and files written whole or not
// at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "export_files.h"
#include "export_view.h"
#include "lcov_export.h"
#include "master_map.h"
#include "report_test_util.h"
#include "results_loader.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

using testing::calc_map;
using testing::CvrWriter;
using testing::master_map;
using testing::TempDir;

// Written into the master map and into every results header, so the loader pairs each results file
// with that map.
constexpr std::uint32_t kStamp = 1700000000;

class NoSources : public SourceLocator {
 public:
  std::string locate(const std::string&) const override { return {}; }
};

// Each test loads calc.c from a master map and results files written into dir_, then inspects the
// model or an export view of it.
class Exports : public ::testing::Test {
 protected:
  // calc.c at `coverage` with the results of `w` (after its header).
  void load(const std::string& coverage, const std::vector<CvrWriter>& files) {
    // A single module, calc.cwm with a count of 17, whose map is calc_map built for the given
    // coverage text.
    const std::string mmp = dir_.write("calc.mmp", master_map(kStamp, {{"calc.cwm", 17, calc_map(coverage)}}));
    std::vector<std::string> paths;
    // Each writer holds only keys; its bytes go after a header naming the master map and kStamp,
    // in files r0.cvr, r1.cvr and so on, in argument order.
    for (std::size_t i = 0; i < files.size(); i++) {
      CvrWriter w;
      w.header(mmp, kStamp, 2).raw(files[i].bytes());
      paths.push_back(dir_.write("r" + std::to_string(i) + ".cvr", w.bytes()));
    }
    // No master map is listed, so each file leads to it through its header. An ASSERT here returns
    // only from load, and the calling test goes on after the failure is recorded.
    ASSERT_TRUE(load_result_lists(model_, {}, paths));
    ASSERT_EQ(diagnostics_.str(), "");
  }
  const Function& function(const std::string& name) {
    return *model_.application()->find_module("calc.c")->find_function(name);
  }
  ExportView view(int level, bool uncovered_only = false) {
    ReportSettings settings;
    settings.uncovered_only = uncovered_only;
    return gather_export_view(*model_.application(), level, settings, NoSources());
  }

  TempDir dir_;
  std::ostringstream diagnostics_;
  // Declared after diagnostics_, which it writes to, so the stream is built before the model and
  // destroyed after it.
  ResultsModel model_{diagnostics_};
};

// Mode 2 keys carry totals (E evaluations, T true), mode 1 keys one
// evaluation each; several results files add up.
TEST_F(Exports, LoadingKeepsHowOftenEachOutcomeWasSeen) {
  // add is entered 4 times; location 1 is evaluated 5 times with 2 true, location 2 5 times all
  // true, and location 8 3 times all true.
  CvrWriter first;
  first.totals(7, 0, 4, 4).totals(4, 1, 5, 2).totals(5, 2, 5, 5).totals(6, 8, 3, 3);
  CvrWriter second;
  // Single outcomes: two true evaluations of location 1 and one of location 5, which is classify's
  // entry.
  second.mode(1).seen(4, 1, true).seen(4, 1, true).seen(7, 5, true);
  load("cdc", {first, second});
  const Function& add = function("add( int a , int b )");
  EXPECT_EQ(add.entry_count, 4u);
  const LineNode& decision = *add.find_line(4, 0);
  EXPECT_EQ(decision.entries[0].count, 4u);  // 2 + two mode 1 keys
  // False outcomes come only from the totals: 5 evaluations minus 2 true gives 3, and the mode 1
  // keys were all true.
  EXPECT_EQ(decision.entries[1].count, 3u);
  EXPECT_EQ(decision.entries[2].count, 5u);
  // Location 2 was true in all 5 evaluations, so its false outcome is neither hit nor counted.
  EXPECT_FALSE(decision.entries[3].hit);
  EXPECT_EQ(decision.entries[3].count, 0u);
  const Function& classify = function("classify( int v )");
  EXPECT_EQ(classify.entry_count, 1u);
  EXPECT_EQ(classify.find_line(11, 0)->entries[0].count, 3u);
  EXPECT_EQ(add.file_name, "calc.c");
}

TEST_F(Exports, TheLevelChoosesMeasuresAndBranchItems) {
  CvrWriter w;
  w.totals(7, 0, 1, 1).totals(4, 1, 1, 1).totals(5, 2, 1, 1).totals(5, 3, 1, 1);
  load("mcc", {w});
  struct Case {
    int level;
    bool function, branch, condition, multiple;
    std::size_t decision_items;
    std::size_t add_locations;
  };
  // At function level add shows no locations. At branch level its decision gives 2 items, its
  // outcomes; from condition level on it gives 6, the decision's outcomes plus true and false for
  // each of two conditions.
  for (const Case& c : {Case{kFunctionLevel, true, false, false, false, 0, 0},
                        Case{kBranchLevel, true, true, false, false, 2, 1},
                        Case{kConditionLevel, true, true, true, false, 6, 1},
                        Case{kMultipleConditionLevel, true, true, true, true, 6, 1}}) {
    SCOPED_TRACE(c.level);
    const ExportView v = view(c.level);
    EXPECT_EQ(v.measures.function, c.function);
    EXPECT_EQ(v.measures.branch, c.branch);
    EXPECT_EQ(v.measures.condition, c.condition);
    EXPECT_EQ(v.measures.multiple, c.multiple);
    ASSERT_EQ(v.modules.size(), 1u);
    const FunctionView& add = v.modules[0].functions[0];
    ASSERT_EQ(add.locations.size(), c.add_locations);
    if (c.add_locations) {
      EXPECT_EQ(add.locations[0].branches.size(), c.decision_items);
    }
  }
  // Without multiple-condition data the level cannot choose that measure.
  Application& a = *model_.application();
  // Only the data flags change, so the measure depends on the data present as well as on the
  // level.
  a.data_flags &= ~unsigned{kMultipleConditionData};
  EXPECT_FALSE(Measures::of(a, kMultipleConditionLevel).multiple);
}

TEST_F(Exports, UncoveredOnlyKeepsTheFunctionsWithSomethingMissed) {
  // add: both outcomes and conditions seen; classify: nothing; empty: entered.
  CvrWriter w;
  // The decision of add is evaluated twice, once each way; empty is entered through location 15;
  // classify gets no key.
  w.totals(7, 0, 2, 2).totals(4, 1, 2, 1).totals(5, 2, 2, 1).totals(5, 3, 1, 0).totals(7, 15, 1, 1);
  load("dc", {w});
  // At branch level add's decision is fully covered and empty was entered, so only classify has
  // something missed.
  const ExportView v = view(kBranchLevel, true);
  std::vector<std::string> names;
  for (const FunctionView& f : v.modules[0].functions) names.push_back(f.function->name);
  EXPECT_EQ(names, std::vector<std::string>{"classify( int v )"});
  // The first missed line of the module is classify's first case.
  EXPECT_EQ(v.modules[0].first_missed_file, 0);
  EXPECT_EQ(v.modules[0].first_missed_line, 11);
}

TEST_F(Exports, LcovRecordOfAKnownRun) {
  CvrWriter w;
  // add entered 3 times; decision 3 evaluations, 1 true; condition a 3, 1 true; condition b once,
  // false; classify entered once and location 8 once, true.
  w.totals(7, 0, 3, 3).totals(4, 1, 3, 1).totals(5, 2, 3, 1).totals(5, 3, 1, 0).totals(7, 5, 1, 1).totals(6, 8, 1, 1);
  load("cdc", {w});
  std::ostringstream out;
  // Condition level, so each decision line lists its outcomes first, then true and false for each
  // condition.
  write_lcov(view(kConditionLevel), out);
  EXPECT_EQ(out.str(),
            "TN:\n"
            "SF:calc.c\n"
            "FN:3,add\n"
            "FN:8,classify\n"
            "FN:17,empty\n"
            "FNDA:3,add\n"
            "FNDA:1,classify\n"
            "FNDA:0,empty\n"
            "FNF:3\n"
            "FNH:2\n"
            // add's decision: true 1, false 2; a true 1, false 2; b false 1.
            "BRDA:4,0,0,1\n"
            "BRDA:4,0,1,2\n"
            "BRDA:4,0,2,1\n"
            "BRDA:4,0,3,2\n"
            "BRDA:4,0,4,0\n"
            "BRDA:4,0,5,1\n"
            "BRDA:11,0,0,1\n"
            "BRDA:12,0,0,0\n"
            // classify's decision was never evaluated.
            "BRDA:14,0,0,-\n"
            "BRDA:14,0,1,-\n"
            "BRDA:14,0,2,-\n"
            "BRDA:14,0,3,-\n"
            "BRF:12\n"
            "BRH:6\n"
            "DA:3,3\n"
            "DA:4,3\n"
            "DA:8,1\n"
            "DA:9,0\n"
            "DA:11,1\n"
            "DA:12,0\n"
            "DA:14,0\n"
            "DA:17,0\n"
            "LF:8\n"
            "LH:4\n"
            "end_of_record\n");
}

TEST(LcovNames, BareUnlessQualified) {
  EXPECT_EQ(lcov_function_name("add( int a , int b )", false), "add");
  // Qualified names keep their parameters, with each comma turned into a semicolon, since lcov FN
  // records separate fields by commas.
  EXPECT_EQ(lcov_function_name("add( int a , int b )", true), "add( int a ; int b )");
  // An operator named by a comma keeps its whole text even when unqualified, with every comma
  // replaced.
  EXPECT_EQ(lcov_function_name("operator,( A a , B b )", false), "operator;( A a ; B b )");
}

// An empty string means success. A failure returns a message with the system error text and must
// leave no new entry beside the original file.
TEST(ExportFiles, AFileIsReplacedWholeOrLeftAlone) {
  TempDir dir;
  const std::string path = dir.write("out.txt", "old");
  EXPECT_EQ(write_file_whole(path, [](std::ostream& out) { out << "new"; }), "");
  EXPECT_EQ(TempDir::read(path), "new");
  // A path below a regular file cannot be created, which gives the Not a directory error.
  const std::string below_file = path + "/x";
  EXPECT_EQ(write_file_whole(below_file, [](std::ostream& out) { out << "x"; }),
            "cannot write '" + below_file + "': Not a directory");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.file(""))) ++entries;
  EXPECT_EQ(entries, 1u);
}

// PageDirectory is used as begin, then add once per page, then commit; each step returns an empty
// string on success.
TEST(ExportFiles, PagesGoIntoANewOrAnExistingDirectory) {
  TempDir dir;
  const std::string fresh = dir.file("fresh");
  {
    PageDirectory pages(fresh);
    ASSERT_EQ(pages.begin(), "");
    ASSERT_EQ(pages.add("index.html", [](std::ostream& out) { out << "i"; }), "");
    ASSERT_EQ(pages.commit(), "");
  }
  EXPECT_EQ(TempDir::read(fresh + "/index.html"), "i");
  // Into an existing directory: the pages are replaced, other files stay.
  dir.write("fresh/notes.txt", "mine");
  {
    PageDirectory pages(fresh + "/");
    ASSERT_EQ(pages.begin(), "");
    ASSERT_EQ(pages.add("index.html", [](std::ostream& out) { out << "j"; }), "");
    ASSERT_EQ(pages.commit(), "");
  }
  EXPECT_EQ(TempDir::read(fresh + "/index.html"), "j");
  EXPECT_EQ(TempDir::read(fresh + "/notes.txt"), "mine");
  // Pages never committed leave nothing behind.
  {
    PageDirectory pages(dir.file("abandoned"));
    ASSERT_EQ(pages.begin(), "");
    ASSERT_EQ(pages.add("index.html", [](std::ostream& out) { out << "k"; }), "");
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.file(""))) names.push_back(e.path().filename());
  // Only fresh remains: neither the abandoned directory nor any other entry exists.
  EXPECT_EQ(names, std::vector<std::string>{"fresh"});
}

}  // namespace
}  // namespace spanlight
