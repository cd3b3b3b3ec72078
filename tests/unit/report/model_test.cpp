// The results model built from a module map: nodes per location kind, hit
// entries and data indexes, and how every coverage figure is counted.
#include <gtest/gtest.h>

#include <sstream>

#include "master_map.h"
#include "observations.h"
#include "report_test_util.h"
#include "results_loader.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

using testing::calc_map;
using testing::CvrWriter;
using testing::master_map;

constexpr std::uint32_t kStamp = 1700000000;

class CalcModel : public ::testing::Test {
 protected:
  // Loads calc.c (at the given coverage and tables) and applies `results`.
  int load(const CvrWriter& results, const std::string& coverage = "cdc", const std::string& tables = "") {
    mmp_ = dir_.write("calc.mmp", master_map(kStamp, {{"calc.cwm", 17, calc_map(coverage, "0000abcd", tables)}}));
    const std::string cvr = dir_.write("calc.cvr", results.bytes());
    return load_results(*model_, cvr, mmp_);
  }
  CvrWriter header(unsigned mode = 2) { return CvrWriter().header(mmp_, kStamp, mode); }

  Module& module() { return *model_->application()->modules.at(0); }
  Function& function(const std::string& name) { return *module().find_function(name); }
  LineNode& line(const std::string& function_name, int at_line, int sequence = 0) {
    LineNode* node = function(function_name).find_line(at_line, sequence);
    EXPECT_NE(node, nullptr) << function_name << " line " << at_line << "." << sequence;
    return *node;
  }
  const MasterMapEntry& entry() { return *model_->maps().at(0); }

  testing::TempDir dir_;
  std::ostringstream diagnostics_;
  std::unique_ptr<ResultsModel> model_ = std::make_unique<ResultsModel>(diagnostics_);
  std::string mmp_ = dir_.file("calc.mmp");
};

std::vector<std::string> labels(const LineNode& node) {
  std::vector<std::string> result;
  for (const HitEntry& e : node.entries) result.push_back(e.label);
  return result;
}

TEST_F(CalcModel, EveryLocationKindBecomesItsNode) {
  ASSERT_EQ(load(header().totals(7, 0, 1, 1)), 0) << diagnostics_.str();
  ASSERT_EQ(model_->application()->modules.size(), 1u);
  EXPECT_EQ(module().name, "calc.c");
  EXPECT_EQ(module().directory, ".");
  EXPECT_EQ(module().crc, 0xabcdu);
  ASSERT_EQ(module().functions.size(), 3u);

  EXPECT_EQ(labels(line("add( int a , int b )", 4)),
            (std::vector<std::string>{"D:1:T", "D:1:F", "C:2:T", "C:2:F", "C:3:T", "C:3:F"}));
  EXPECT_EQ(function("add( int a , int b )").lines.size(), 1u);

  const Function& classify = function("classify( int v )");
  ASSERT_EQ(classify.lines.size(), 5u);
  const std::vector<std::tuple<int, int, std::vector<std::string>>> expected = {
      {9, 0, {"St:6"}}, {11, 0, {"Cs:8"}}, {12, 0, {"Cs:9"}}, {14, 0, {"D:11:T", "D:11:F", "C:12:T", "C:12:F"}},
      {14, 1, {"St:13"}}};
  for (std::size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(classify.lines[i]->line, std::get<0>(expected[i])) << i;
    EXPECT_EQ(classify.lines[i]->sequence, std::get<1>(expected[i])) << i;
    EXPECT_EQ(labels(*classify.lines[i]), std::get<2>(expected[i])) << i;
  }
  EXPECT_TRUE(function("empty( void )").lines.empty());

  // Location table: functions for entries, line nodes for the rest, nothing
  // for exits and switch starts and ends; data indexes of conditions.
  const MasterMapEntry& e = entry();
  EXPECT_EQ(e.count, 17u);
  EXPECT_EQ(e.locations[0], &function("add( int a , int b )"));
  EXPECT_EQ(e.locations[15], &function("empty( void )"));
  for (unsigned none : {4u, 7u, 10u, 14u, 16u}) EXPECT_EQ(e.locations[none], nullptr) << none;
  EXPECT_EQ(e.locations[2], &line("add( int a , int b )", 4));
  EXPECT_EQ(e.locations[13], &line("classify( int v )", 14, 1));
  EXPECT_EQ(e.data_index[1], 0);
  EXPECT_EQ(e.data_index[2], 2);
  EXPECT_EQ(e.data_index[3], 4);
  EXPECT_EQ(e.data_index[12], 2);
  EXPECT_EQ(function("add( int a , int b )").function_total, 1u);
}

struct CountCase {
  const char* name;
  CvrWriter keys;  // appended to the header in mode 2
  const char* function;
  int line;
  int sequence;
  Counters expected;
};

// Each case observes one node and checks its six counters.
TEST_F(CalcModel, CountersOfEachNodeKind) {
  const std::vector<CountCase> cases = {
      // a && b evaluated once with a, b and the decision true: 3 of 6.
      {"decision of two conditions", CvrWriter().totals(4, 1, 1, 1).totals(5, 2, 1, 1).totals(5, 3, 1, 1),
       "add( int a , int b )", 4, 0, {2, 1, 6, 3, 0, 0}},
      {"decision, both outcomes", CvrWriter().totals(4, 1, 3, 1).totals(5, 2, 3, 2).totals(5, 3, 2, 1),
       "add( int a , int b )", 4, 0, {2, 2, 6, 6, 0, 0}},
      {"case label hit", CvrWriter().totals(6, 8, 1, 1), "classify( int v )", 11, 0, {1, 1, 1, 1, 1, 1}},
      {"case label not hit", CvrWriter(), "classify( int v )", 12, 0, {1, 0, 1, 0, 1, 0}},
      {"statement hit", CvrWriter().totals(6, 6, 2, 2), "classify( int v )", 9, 0, {0, 0, 1, 1, 1, 1}},
      {"statement beside a decision", CvrWriter().totals(6, 13, 1, 1), "classify( int v )", 14, 1,
       {0, 0, 1, 1, 1, 1}},
      // Mode 2 with no evaluation records nothing.
      {"evaluation count 0", CvrWriter().totals(4, 11, 0, 0).totals(6, 6, 0, 0), "classify( int v )", 14, 0,
       {2, 0, 4, 0, 0, 0}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    model_ = std::make_unique<ResultsModel>(diagnostics_);
    CvrWriter results = header().totals(7, 0, 1, 1);
    results.raw(c.keys.bytes());
    ASSERT_EQ(load(results), 0) << diagnostics_.str();
    const Counters& got = line(c.function, c.line, c.sequence).counters;
    EXPECT_EQ(got.branch_total, c.expected.branch_total);
    EXPECT_EQ(got.branch_covered, c.expected.branch_covered);
    EXPECT_EQ(got.cd_total, c.expected.cd_total);
    EXPECT_EQ(got.cd_covered, c.expected.cd_covered);
    EXPECT_EQ(got.mcc_total, c.expected.mcc_total);
    EXPECT_EQ(got.mcc_covered, c.expected.mcc_covered);
  }
}

TEST_F(CalcModel, FunctionsAndModuleAddUp) {
  // empty() entered, add() not; classify's switch jumped to case 8 only.
  ASSERT_EQ(load(header().totals(7, 15, 1, 1).totals(7, 5, 1, 1).totals(6, 8, 1, 1).totals(4, 11, 2, 1)), 0);
  const Function& empty = function("empty( void )");
  EXPECT_EQ(empty.counters.branch_total, 1u);
  EXPECT_EQ(empty.counters.branch_covered, 1u);
  EXPECT_EQ(empty.counters.cd_covered, 1u);
  EXPECT_EQ(empty.counters.mcc_covered, 1u);
  EXPECT_EQ(empty.function_total, 1u);
  EXPECT_EQ(empty.function_covered, 1u);
  EXPECT_EQ(function("add( int a , int b )").function_covered, 0u);

  const Function& classify = function("classify( int v )");
  EXPECT_EQ(classify.counters.branch_total, 4u);    // two cases, one decision
  EXPECT_EQ(classify.counters.branch_covered, 3u);  // case 8, both outcomes
  EXPECT_EQ(classify.counters.cd_total, 8u);        // St 1, Cs 1 + 1, D+C 4, St 1
  EXPECT_EQ(classify.counters.cd_covered, 3u);

  EXPECT_EQ(module().function_total, 3u);
  EXPECT_EQ(module().function_covered, 2u);
  EXPECT_EQ(module().counters.branch_total, 2u + 4u + 1u);
  EXPECT_EQ(module().counters.branch_covered, 0u + 3u + 1u);
  EXPECT_EQ(model_->application()->function_covered, 2u);
  EXPECT_EQ(model_->application()->data_flags, unsigned{kFunctionData | kBranchData | kConditionData});
  EXPECT_DOUBLE_EQ(percent(module().counters.branch_covered, module().counters.branch_total), 400.0 / 7.0);
}

TEST(Percent, ZeroWhenEitherCountIsZero) {
  EXPECT_EQ(percent(0, 0), 0.0);
  EXPECT_EQ(percent(0, 5), 0.0);
  EXPECT_EQ(percent(3, 0), 0.0);
  EXPECT_EQ(percent(1, 4), 25.0);
}

TEST_F(CalcModel, MultipleConditionTablesFromTheMapOrFull) {
  // add's decision has the map's table text; classify's has none: 2^1 cases.
  ASSERT_EQ(load(header().totals(7, 0, 1, 1), "mcc", " %TTFXTF"), 0) << diagnostics_.str();
  const LineNode& add = line("add( int a , int b )", 4);
  ASSERT_TRUE(add.table);
  EXPECT_EQ(add.table->cases, (std::vector<std::string>{"TT", "FX", "TF"}));
  const LineNode& classify = line("classify( int v )", 14);
  ASSERT_TRUE(classify.table);
  EXPECT_EQ(classify.table->cases, (std::vector<std::string>{"T", "F"}));
  EXPECT_EQ(add.counters.mcc_total, 3u);
  EXPECT_EQ(model_->application()->data_flags & kMultipleConditionData, unsigned{kMultipleConditionData});
}

// A decision without case text gets every combination of its conditions;
// beyond 20 conditions that is not built, and the warning says so.
TEST(FullConditionTable, EveryCombinationOfTheConditions) {
  testing::TempDir dir;
  std::string conditions21;
  for (int c = 6; c < 27; c++) conditions21 += " " + std::to_string(c);
  const std::string map =
      "#module_name\nwide.c\n#num_locs\n27\n#coverages\nmcc\n#mainfile\n#functions\n"
      "f( ) - 1 0 27 : 0 1 : 9\n#decisions\n1 2 2 3 4\n5 3" + conditions21 + "\n";
  const std::string mmp = dir.write("wide.mmp", master_map(9, {{"wide.cwm", 27, map}}));
  // Mode 1: a = T, b and c not evaluated; then the decision.
  const std::string cvr =
      dir.write("wide.cvr", CvrWriter().header(mmp, 9, 1).seen(5, 2, true).seen(4, 1, true).bytes());
  std::ostringstream diagnostics;
  ResultsModel model(diagnostics);
  ASSERT_EQ(load_results(model, cvr, ""), 0);
  EXPECT_EQ(diagnostics.str(), "MCC warning: setting up large table for 21 conditions.\n");
  const Function& f = *model.application()->modules[0]->find_function("f( )");
  const LineNode& three = *f.find_line(2, 0);
  ASSERT_TRUE(three.table);
  EXPECT_EQ(three.table->cases,
            (std::vector<std::string>{"TTT", "TTF", "TFT", "TFF", "FTT", "FTF", "FFT", "FFF"}));
  EXPECT_EQ(three.counters.mcc_covered, 4u);
  EXPECT_EQ(three.counters.mcc_total, 8u);
  EXPECT_EQ(f.find_line(3, 0)->counters.mcc_total, 0u);
}

TEST(ConditionTable, AnXInThePatternMatchesEveryLetter) {
  // Three conditions without case text: eight cases; (T, X, X) hits the
  // four that begin with T.
  ConditionTable table;
  for (const char* c : {"TTT", "TTF", "TFT", "TFF", "FTT", "FTF", "FFT", "FFF"}) table.add_case(c);
  table.match("TXX");
  EXPECT_EQ(table.hit_count, 4u);
  EXPECT_EQ(table.hit, (std::vector<bool>{true, true, true, true, false, false, false, false}));
  table.match("Txx");  // already hit: no change
  EXPECT_EQ(table.hit_count, 4u);
  table.match("FFF");
  EXPECT_EQ(table.hit_count, 5u);
}

TEST_F(CalcModel, ModeOneConditionsGoThroughTheStack) {
  // Mode 1, multiple-condition data: conditions a = T, b = F, then the
  // decision false hits case "TF" only; a = F alone hits "FX".
  CvrWriter results = header(1);
  results.seen(7, 0, true).seen(5, 2, true).seen(5, 3, false).seen(4, 1, false);
  results.seen(5, 2, false).seen(4, 1, false);
  ASSERT_EQ(load(results, "mcc", " %TTFXTF"), 0) << diagnostics_.str();
  const LineNode& add = line("add( int a , int b )", 4);
  EXPECT_EQ(add.table->hit, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(add.counters.mcc_covered, 2u);
  EXPECT_EQ(add.counters.cd_covered, 4u);  // D:F, C:2:T, C:2:F, C:3:F
}

TEST_F(CalcModel, ModeTwoRowsAreMatchedAgainstTheCases) {
  ASSERT_EQ(load(header().rows(1, 2, 1, {"TT", "FX"}), "mcc", " %TTFXTF"), 0) << diagnostics_.str();
  const LineNode& add = line("add( int a , int b )", 4);
  EXPECT_EQ(add.table->hit, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(add.counters.branch_covered, 2u);  // both outcomes of the kind-12 key
}

TEST(ConditionStack, OverflowIsReported) {
  MasterMapEntry entry(1);
  LineNode node(3, 0);
  node.add_entry("D:0:T");
  node.add_entry("D:0:F");
  node.add_entry("C:1:T");
  node.add_entry("C:1:F");
  entry.locations[0] = &node;
  entry.data_index[0] = 2;
  std::ostringstream diagnostics;
  ConditionStack stack;
  for (std::size_t i = 0; i < ConditionStack::kCapacity; i++) stack.push(entry, 0, true, diagnostics);
  EXPECT_EQ(diagnostics.str(), "");
  stack.push(entry, 0, true, diagnostics);
  EXPECT_EQ(diagnostics.str(), "MCCStack: Overflow");
  EXPECT_EQ(stack.size(), ConditionStack::kCapacity);
  stack.pop_decision();
  EXPECT_EQ(stack.size(), 0u);
}

TEST_F(CalcModel, ObservationsThatDoNotFitTheNodeAreReported) {
  // Kind 7 on a line node, kind 4 on a function, kind 6 on a switch start.
  ASSERT_EQ(load(header().totals(7, 6, 1, 1).totals(4, 0, 1, 1).totals(6, 7, 1, 1)), 0);
  EXPECT_EQ(diagnostics_.str(),
            "error: map and results don't match @ loc 6.\n"
            "error: map and results don't match @ loc 0!\n"
            "error: map and results don't match @ loc 7!\n");
  EXPECT_FALSE(line("classify( int v )", 9).entries[0].hit);
  EXPECT_FALSE(function("add( int a , int b )").entered);
}

// Outcomes at locations outside every function of the map come from code
// the map leaves out (inline functions of filtered-out headers): dropped
// without a word; inside a function, a location without a fitting node is
// still a mismatch.
TEST(Observations, LocationsTheMapLeavesOutAreDroppedSilently) {
  MasterMapEntry entry(3);
  LineNode node(3, 0);
  node.add_entry("St:0");
  entry.locations[0] = &node;
  entry.described[0] = true;
  entry.described[1] = true;
  std::ostringstream diagnostics;
  record_outcome(entry, 6, true, 2, diagnostics);
  EXPECT_EQ(diagnostics.str(), "");
  record_outcome(entry, 6, true, 1, diagnostics);
  EXPECT_EQ(diagnostics.str(), "error: map and results don't match @ loc 1!\n");
  record_outcome(entry, 6, true, 0, diagnostics);
  EXPECT_TRUE(node.entries[0].hit);
}

TEST(LineNode, HoldsAtMost1023Entries) {
  LineNode node(1, 0);
  for (std::size_t i = 0; i < LineNode::kMaxEntries; i++) ASSERT_TRUE(node.add_entry("C:1:T"));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(node.add_entry("C:1:F"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "AddMut(2): could not add mutant.\n");
}

TEST(ResultsModel, AModuleWithoutApplicationMakesAnImplicitHead) {
  std::ostringstream diagnostics;
  ResultsModel model(diagnostics);
  model.find_or_add_module("x.c", 0);
  ASSERT_NE(model.application(), nullptr);
  EXPECT_EQ(model.application()->name, "implicit_head");
  EXPECT_EQ(diagnostics.str(), "AddMod: warning: implicity adding a head with mod 'x.c'!\n");
  ResultsModel classes(diagnostics);
  classes.find_or_add_class("K", "k.h", 3);
  EXPECT_EQ(diagnostics.str(),
            "AddMod: warning: implicity adding a head with mod 'x.c'!\n"
            "AddClass: warning: implicity adding a head with class 'K'!\n");
}

}  // namespace
}  // namespace spanlight
