// Opening and merging documents: the message texts by cause, a failed
// merge that leaves the figures as they were, and the views' figures.
#include <gtest/gtest.h>

#include "document.h"
#include "json_views.h"
#include "report_test_util.h"
#include "temp_dir.h"

namespace spanlight::browser {
namespace {

using spanlight::testing::calc_map;
using spanlight::testing::CvrWriter;
using spanlight::testing::master_map;
using spanlight::testing::TempDir;

// The stamp is written into the master map and, by default, into each results header. A results
// file made with another stamp does not match that map.
constexpr std::uint32_t kStamp = 1700000000;

// Each test gets a fresh temporary directory holding calc.mmp, a master map with the single module
// calc.cwm. `map_` keeps that map's path.
class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() : map_(dir_.write("calc.mmp", master_map(kStamp, {{"calc.cwm", 17, calc_map()}}))) {}

  // Results of the calc map: `keys` after the usual header.
  std::string results(const std::string& name, const CvrWriter& keys, std::uint32_t stamp = kStamp,
                      const std::string& map = "") {
    // The header names the fixture's master map unless `map` is given, and carries `stamp`. The
    // caller's key bytes follow it raw, so each file holds exactly the keys a case needs.
    return dir_.write(name, CvrWriter().header(map.empty() ? map_ : map, stamp).raw(keys.bytes()).bytes());
  }
  // An empty `map` lets Document::open use the master map named in the results header. A non-empty
  // one is used instead, as the last opening case shows.
  std::unique_ptr<Document> open(const std::string& path, Outcome& outcome, const std::string& map = "") {
    return Document::open(path, map, outcome);
  }

  // Declared before `map_`, so it is constructed first; `map_`'s initializer writes calc.mmp into
  // this directory.
  TempDir dir_;
  std::string map_;
};

TEST_F(DocumentTest, OpeningSaysWhatWentWrong) {
  const std::string stale = results("stale.cvr", CvrWriter().totals(4, 1, 1, 1), kStamp + 5);
  const std::string lost = results("lost.cvr", CvrWriter().totals(4, 1, 1, 1), kStamp, dir_.file("gone.mmp"));
  const std::string zero_map = dir_.write("zero.mmp", master_map(0, {{"calc.cwm", 17, calc_map()}}));
  const std::string good = results("good.cvr", CvrWriter().totals(4, 1, 1, 1));
  struct Case {
    std::string results, map;
    Outcome::Kind kind;
    std::string text;
  };
  // A missing results file is a plain error. A header naming a missing map, a stamp mismatch, or a
  // map written with stamp 0 each ask for another master map. "lost" opens once the fixture's map
  // is passed explicitly.
  const Case cases[] = {
      {dir_.file("none.cvr"), "", Outcome::kError, "Could not open results file " + dir_.file("none.cvr")},
      {lost, "", Outcome::kAskMasterMap,
       "Master map file " + dir_.file("gone.mmp") + " does not exist:\nspecify another one?"},
      {stale, "", Outcome::kAskMasterMap,
       "Results file " + stale + "\nand master map file " + map_ + "\ndo not match: time stamp mismatch:\nspecify another one?"},
      {good, zero_map, Outcome::kAskMasterMap,
       "Results file " + good + "\nand master map file " + zero_map +
           "\ndo not match: corrupted master map file:\nspecify another one?"},
      {lost, map_, Outcome::kDone, ""},  // the user's choice of master map is used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.results + " " + c.map);
    Outcome outcome;
    const auto document = open(c.results, outcome, c.map);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.text, c.text);
    // Only a kDone outcome comes with a document; every other outcome yields null.
    EXPECT_EQ(document != nullptr, c.kind == Outcome::kDone);
  }
}

TEST_F(DocumentTest, FailedMergeLeavesTheFiguresAsTheyWere) {
  Outcome outcome;
  auto document = open(results("first.cvr", CvrWriter().totals(7, 0, 1, 1).totals(4, 1, 1, 1)), outcome);
  ASSERT_TRUE(document) << outcome.text;
  // The two keys of first.cvr give one covered branch.
  EXPECT_EQ(document->application().counters.branch_covered, 1u);

  // Hits at location 11, then data beyond the map: the file fails half-way.
  const std::string broken = results("broken.cvr", CvrWriter().totals(4, 11, 2, 1).totals(4, 17, 1, 1));
  // Reading broken.cvr fails after its first key. The next check shows the hits already read at
  // location 11 are not kept.
  EXPECT_EQ(document->merge(broken).text, "Could not merge results file\n" + broken + ":\ncould not find results file");
  EXPECT_EQ(document->application().counters.branch_covered, 1u);

  // The stamp differs from the master map's, so nothing merges.
  const std::string foreign = results("foreign.cvr", CvrWriter().totals(4, 1, 1, 0), kStamp + 1);
  EXPECT_EQ(document->merge(foreign).text, "Could not merge results file\n" + foreign + ":\nno data was loaded");

  EXPECT_EQ(document->merge(results("second.cvr", CvrWriter().totals(4, 1, 1, 0))).kind, Outcome::kDone);
  // The successful merge adds a second covered branch.
  EXPECT_EQ(document->application().counters.branch_covered, 2u);
  // The name lists the merged files' base names in merge order, joined by ", ". The two failed
  // files are absent.
  EXPECT_EQ(document->application().name, "first.cvr, second.cvr");
  // Merged files stay merged when the next one is added.
  EXPECT_EQ(document->merge(results("third.cvr", CvrWriter().totals(4, 11, 1, 1))).kind, Outcome::kDone);
  // Adding location 11 raises the count to 3, so earlier merges were kept.
  EXPECT_EQ(document->application().counters.branch_covered, 3u);
}

TEST_F(DocumentTest, TreeCellsCarryTheReportsPercentAndCounts) {
  Outcome outcome;
  // add: decision 1 true with both conditions true: 3 of 6 condition/decision items.
  auto document = open(results("r.cvr", CvrWriter().totals(7, 0, 1, 1).totals(4, 1, 1, 1).totals(5, 2, 1, 1).totals(5, 3, 1, 1)),
                       outcome);
  ASSERT_TRUE(document) << outcome.text;
  // A default request gives the whole tree. Its first child's first child is the function `add`.
  const nlohmann::json tree = tree_view(*document, TreeRequest{});
  const nlohmann::json& add = tree["children"][0]["children"][0];
  EXPECT_EQ(add["name"], "add( int a , int b )");
  // Each cell is the percent with two decimals, then covered and total: 3 of 6 gives "50.00".
  EXPECT_EQ(add["cov"]["cd"], nlohmann::json::array({"50.00", 3, 6}));
  EXPECT_EQ(add["cov"]["bc"], nlohmann::json::array({"50.00", 1, 2}));
  EXPECT_EQ(tree["measures"], nlohmann::json::array({"fc", "bc", "cd"}));
  // Rows are asked for by the module and function identifiers the tree cell carries.
  const nlohmann::json lines = line_rows(*document, add["m"], add["f"]);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "Branch 4");
  EXPECT_TRUE(lines[0]["missed"]);
  const nlohmann::json conditions = condition_view(*document, add["m"], add["f"], 0);
  EXPECT_EQ(conditions["title"], "Conditions - Branch 4");
  // Index 0 picks the first missed row, Branch 4. Entry 1 of "cd" shows Cond1 seen true but never
  // false.
  EXPECT_EQ(conditions["cd"][1], (nlohmann::json{{"name", "Cond1"}, {"t", true}, {"f", false}}));
}

}  // namespace
}  // namespace spanlight::browser
