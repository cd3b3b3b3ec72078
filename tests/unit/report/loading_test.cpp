// Master maps and binary results files loaded into the model: headers,
// location counting, time-stamp matching, the CRC rule, accumulation over
// several results files, and what the loader says about bad input.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "master_map.h"
#include "report_test_util.h"
#include "results_kind.h"
#include "results_loader.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

using testing::calc_map;
using testing::CvrWriter;
using testing::master_map;
using testing::TempDir;

constexpr std::uint32_t kStamp = 1700000000;

// A header parses from its kind word, a second word and a version, with the time stamp taken from
// an optional fourth word.
TEST(MasterMapHeader, WordsAndTimeStamp) {
  struct Case {
    const char* line;
    bool parses;
    int version;
    std::int64_t stamp;
  };
  // Two words, a first word such as CovRes, or an empty line do not parse.
  const Case cases[] = {
      {"MMPCovRes 0 4 1700000000", true, 4, 1700000000},
      {"MMPCovRes 0 3", true, 3, kNoTimeStamp},         // three words
      {"MMPSafRes 0 4 1234", true, 4, kNoTimeStamp},    // kind S never has one
      {"MMPCovRes 0 4 0", true, 4, 0},
      {"MMPCovRes 0", false, 0, 0},
      {"CovRes 0 4 1", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto header = parse_master_map_header(c.line);
    ASSERT_EQ(header.has_value(), c.parses);
    if (!c.parses) continue;
    EXPECT_EQ(header->version, c.version);
    EXPECT_EQ(header->time_stamp, c.stamp);
  }
}

TEST(MasterMapHeader, ModuleLinesCountTheirLastDigits) {
  // The last run of digits in the line gives the count, whatever follows it.
  EXPECT_EQ(trailing_count("calc.cwm 17"), 17u);
  EXPECT_EQ(trailing_count("dir2/a1b22c"), 22u);
  EXPECT_EQ(trailing_count("x 3 \t"), 3u);
  EXPECT_EQ(trailing_count("no digits"), 0u);
  std::size_t at = 0;
  // at receives where the digits start: index 6 in 'm.cwm;40', just after the ';' at 5.
  trailing_count("m.cwm;40", &at);
  EXPECT_EQ(at, 6u);
}

class Loading : public ::testing::Test {
 protected:
  // A master map of the single module calc.cwm, with count 17 and the given map text.
  std::string write_mmp(const std::string& name, std::uint32_t stamp, const std::string& map = calc_map()) {
    return dir_.write(name, master_map(stamp, {{"calc.cwm", 17, map}}));
  }
  std::string write_cvr(const std::string& name, const CvrWriter& w) { return dir_.write(name, w.bytes()); }
  Function& function(const std::string& name) {
    return *model_->application()->find_module("calc.c")->find_function(name);
  }
  // The line-4 node of add, which results keys for location 1 update.
  LineNode& decision_of_add() { return *function("add( int a , int b )").find_line(4, 0); }

  TempDir dir_;
  std::ostringstream diagnostics_;
  // Held by pointer so a test can swap in a fresh model writing to the same diagnostics_.
  std::unique_ptr<ResultsModel> model_ = std::make_unique<ResultsModel>(diagnostics_);
};

TEST_F(Loading, MasterMapResults) {
  model_->create_application("app");
  EXPECT_EQ(load_master_map(*model_, ""), kMapUndetermined);
  EXPECT_EQ(load_master_map(*model_, dir_.file("missing.mmp")), kMapMissing);
  // A one-word header is reported and returned as a bad header.
  EXPECT_EQ(load_master_map(*model_, dir_.write("bad.mmp", "MMPCovRes\ncalc.cwm 17\n")), kMapBadHeader);
  EXPECT_EQ(diagnostics_.str(), "DetermineMMPType: bad header format for .mmp file\n");
  // A stamp of 0 parses but is refused at load.
  EXPECT_EQ(load_master_map(*model_, write_mmp("zero.mmp", 0)), kMapBadHeader);
  // A header and a module line with no map text after them yield no module.
  EXPECT_EQ(load_master_map(*model_, dir_.write("empty.mmp", "MMPCovRes 0 4 55\ncalc.cwm 17\n")), kMapNoModule);
  EXPECT_TRUE(model_->maps().empty());

  EXPECT_EQ(load_master_map(*model_, write_mmp("calc.mmp", kStamp)), kMapLoaded);
  // Another file with the same stamp and module counts as already loaded; the entry keeps the
  // first file's path and stamp.
  EXPECT_EQ(load_master_map(*model_, write_mmp("again.mmp", kStamp)), kMapAlreadyLoaded);
  ASSERT_EQ(model_->maps().size(), 1u);
  EXPECT_EQ(model_->maps()[0]->time_stamp, kStamp);
  EXPECT_EQ(model_->maps()[0]->path, dir_.file("calc.mmp"));
  EXPECT_NE(model_->maps()[0]->modification_time, 0);

  // Three header words: the time stamp 2147483647.
  ResultsModel other(diagnostics_);
  other.create_application("app");
  // Version 4 layout: header, module lines, the separator line, then the map text.
  const std::string three = dir_.write("three.mmp", "MMPCovRes 0 4\ncalc.cwm 17\n@@@MAPSEPARATOR@@@\n" + calc_map());
  EXPECT_EQ(load_master_map(other, three), kMapLoaded);
  EXPECT_EQ(other.maps()[0]->time_stamp, kNoTimeStamp);
}

TEST_F(Loading, ModulesTakeConsecutiveRangesInBothLayouts) {
  // Version 4 embeds the maps; version 3 names them, with one separator
  // character before the count. A module whose map cannot be read keeps
  // its range.
  const std::string b_map = calc_map("dc", "00000001", "", "b.c");
  const std::string v4 = dir_.write("v4.mmp", master_map(kStamp, {{"a.cwm", 17, calc_map()}, {"b.cwm", 17, b_map}}));
  dir_.write("a.cwm", calc_map());
  dir_.write("b.cwm", b_map);
  // Version 3 lines: a.cwm after ';', gone.cwm, which was never written, a line without digits,
  // and b.cwm after a space.
  const std::string v3 = dir_.write("v3.mmp", "MMPCovRes 0 3 99\n" + dir_.file("a.cwm") + ";17\n" +
                                                  dir_.file("gone.cwm") + ";5\nno count here\n" +
                                                  dir_.file("b.cwm") + " 17\n");
  struct Case {
    std::string path;
    std::uint32_t b_offset;
    std::uint32_t count;
  };
  // For v4, b starts after a's 17 locations, 34 in all. For v3, b starts at 17 + 5 = 22 because
  // gone.cwm keeps its 5 and the digitless line adds 0; the count is 22 + 17 = 39.
  for (const Case& c : {Case{v4, 17, 34}, Case{v3, 22, 39}}) {
    SCOPED_TRACE(c.path);
    ResultsModel model(diagnostics_);
    model.create_application("app");
    ASSERT_EQ(load_master_map(model, c.path), kMapLoaded) << diagnostics_.str();
    const MasterMapEntry& entry = *model.maps()[0];
    EXPECT_EQ(entry.count, c.count);
    const Module* b = model.application()->find_module("b.c");
    ASSERT_NE(b, nullptr);
    // The entry's location table points each module's first location at its add function, for both
    // modules.
    EXPECT_EQ(entry.locations[c.b_offset], b->find_function("add( int a , int b )"));
    EXPECT_EQ(entry.locations[0], model.application()->find_module("calc.c")->find_function("add( int a , int b )"));
    // Both layouts give the same data flags, without multiple-condition data.
    EXPECT_EQ(model.application()->data_flags, unsigned{kFunctionData | kBranchData | kConditionData});
  }
}

TEST_F(Loading, TwoResultsFilesOfOneMasterMapAddUp) {
  const std::string mmp = write_mmp("calc.mmp", kStamp);
  // The decision of add is true in the first file and false in the second.
  const std::string first = write_cvr("one.cvr", CvrWriter().header(mmp, kStamp).totals(4, 1, 1, 1));
  const std::string second = write_cvr("two.cvr", CvrWriter().header(mmp, kStamp).totals(4, 1, 1, 0));
  ASSERT_TRUE(load_result_lists(*model_, {}, {first, second}));
  EXPECT_EQ(diagnostics_.str(), "");
  EXPECT_EQ(model_->maps().size(), 1u);
  // The application is named after the results files, joined with ', ' in load order.
  EXPECT_EQ(model_->application()->name, "one.cvr, two.cvr");
  EXPECT_EQ(decision_of_add().counters.branch_covered, 2u);
}

TEST_F(Loading, RebuiltProgramsMatchTheirMasterMapsByTimeStamp) {
  // The old program's results go to the old map, the new one's to the new
  // map; the module is the same version (same CRC), so hits add up.
  const std::string old_mmp = write_mmp("old.mmp", 1000);
  const std::string new_mmp = write_mmp("new.mmp", 2000);
  const std::string old_cvr = write_cvr("old.cvr", CvrWriter().header(old_mmp, 1000).totals(7, 0, 1, 1));
  const std::string new_cvr = write_cvr("new.cvr", CvrWriter().header(new_mmp, 2000).totals(6, 6, 1, 1));
  // old_mmp is listed twice; the repeat is reported and skipped, but the load still succeeds.
  ASSERT_TRUE(load_result_lists(*model_, {old_mmp, new_mmp, old_mmp}, {old_cvr, new_cvr}));
  EXPECT_EQ(diagnostics_.str(), "Could not load " + old_mmp + ". Already loaded.\n");
  EXPECT_EQ(model_->maps().size(), 2u);
  EXPECT_TRUE(function("add( int a , int b )").entered);
  EXPECT_TRUE(function("classify( int v )").find_line(9, 0)->entries[0].hit);
}

TEST_F(Loading, ADifferentCrcReplacesTheModule) {
  const std::string old_mmp = write_mmp("old.mmp", 1000);
  // The new map's CRC field becomes the module's crc, 0xbeef here.
  const std::string new_mmp = write_mmp("new.mmp", 2000, calc_map("cdc", "0000beef"));
  const std::string old_cvr = write_cvr("old.cvr", CvrWriter().header(old_mmp, 1000).totals(7, 0, 1, 1));
  const std::string new_cvr = write_cvr("new.cvr", CvrWriter().header(new_mmp, 2000).totals(7, 5, 1, 1));
  // Only results files are given: each header names the master map to load.
  ASSERT_TRUE(load_result_lists(*model_, {}, {old_cvr, new_cvr}));
  const Application& app = *model_->application();
  ASSERT_EQ(app.modules.size(), 1u);
  EXPECT_EQ(app.modules[0]->crc, 0xbeefu);
  // The old module and its entry hit move to the discard, so the current add shows not entered and
  // only classify counts.
  EXPECT_FALSE(function("add( int a , int b )").entered);
  EXPECT_TRUE(function("classify( int v )").entered);
  EXPECT_EQ(app.function_covered, 1u);
  // The discard keeps the replaced module with its old crc 0xabcd and its hits.
  ASSERT_EQ(model_->discard()->modules.size(), 1u);
  EXPECT_EQ(model_->discard()->modules[0]->crc, 0xabcdu);
  EXPECT_TRUE(model_->discard()->modules[0]->find_function("add( int a , int b )")->entered);
}

TEST_F(Loading, AnUnknownCrcKeepsTheModule) {
  const std::string old_mmp = write_mmp("old.mmp", 1000);
  const std::string new_mmp = write_mmp("new.mmp", 2000, calc_map("cdc", "00000000"));
  // Both maps are loaded with no results; the module stays and nothing is discarded.
  ASSERT_TRUE(load_result_lists(*model_, {old_mmp, new_mmp}, {}));
  EXPECT_EQ(model_->application()->modules.size(), 1u);
  EXPECT_TRUE(model_->discard()->modules.empty());
}

// One malformed input: keys after a valid header, the expected load_results code and diagnostics,
// and whether add's decision key before the fault took effect.
struct BadResults {
  const char* name;
  CvrWriter keys;  // after the header
  int result;
  const char* message;  // %s: the results path
  bool decision_hit;    // the key before the fault was applied
};

TEST_F(Loading, ResultsThatDoNotFit) {
  const std::string mmp = write_mmp("calc.mmp", kStamp);
  // Data past the map: location 17 lies beyond the module's 17 locations, 0 to 16, so code 3 stops
  // the load after the first key. A cut-off key returns 0 with its message.
  const std::vector<BadResults> cases = {
      {"data past the map", CvrWriter().totals(4, 1, 1, 1).totals(6, 17, 1, 1).totals(6, 6, 1, 1), 3,
       "** Error: data does not match map files.  Remaining data ignored.\n", true},
      {"cut-off data key", CvrWriter().totals(4, 1, 1, 1).key(6, 0, 6).word(1), 0,
       "ReadKey: premature eof in middle of key\n", true},
      {"time stamp of no loaded map", CvrWriter().stamp(kStamp + 1).totals(4, 1, 1, 1), 1,
       "No matching data found for results %s.\n", false},
      {"a foreign stamp between", CvrWriter().stamp(42).totals(6, 6, 1, 1).stamp(kStamp).totals(4, 1, 1, 1), 0, "",
       true},
      {"invalid kind ends the data", CvrWriter().totals(4, 1, 1, 1).key(13, 0, 0).totals(6, 6, 1, 1), 0, "", true},
  };
  // Stamp kStamp + 1 matches no loaded map: code 1, nothing applied. Data under stamp 42 is
  // skipped without a message until kStamp returns. An invalid kind ends reading with code 0 and
  // no message.
  for (const BadResults& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty stream and a fresh model, so no earlier case's hits or
    // messages leak in.
    diagnostics_.str("");
    model_ = std::make_unique<ResultsModel>(diagnostics_);
    CvrWriter w = CvrWriter().header(mmp, kStamp);
    w.raw(c.keys.bytes());
    const std::string cvr = write_cvr("bad.cvr", w);
    EXPECT_EQ(load_results(*model_, cvr, ""), c.result);
    std::string expected = c.message;
    if (const auto at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, cvr);
    EXPECT_EQ(diagnostics_.str(), expected);
    EXPECT_EQ(decision_of_add().entries[0].hit, c.decision_hit);
    EXPECT_FALSE(function("classify( int v )").find_line(9, 0)->entries[0].hit);
  }
}

TEST_F(Loading, ResultsFileNotThere) {
  model_->create_application("app");
  const std::string path = dir_.file("none.cvr");
  // A missing file gives kResultsUnreadable and a message of the quoted path, a colon and the
  // system error text.
  EXPECT_EQ(apply_results_file(*model_, path), kResultsUnreadable);
  EXPECT_EQ(diagnostics_.str(), "'" + path + "':" + std::strerror(ENOENT) + "\n");
}

TEST_F(Loading, SingleResultsFileNamesItsMasterMap) {
  // No header names a master map and none is given, so the map cannot be determined.
  const std::string cvr = write_cvr("plain.cvr", CvrWriter().run().mode(2).totals(4, 1, 1, 1));
  EXPECT_EQ(load_results(*model_, cvr, ""), kMapUndetermined);
  EXPECT_EQ(diagnostics_.str(), "Could not determine mmp file from results file " + cvr + "\n");

  const std::string mmp = write_mmp("calc.mmp", kStamp);
  const std::string named = write_cvr("named.cvr", CvrWriter().header(mmp, kStamp).totals(4, 1, 1, 1));
  EXPECT_EQ(master_map_of_results(named), mmp);
  diagnostics_.str("");
  EXPECT_EQ(load_results(*model_, named, ""), 0);
  EXPECT_EQ(model_->application()->name, "named.cvr");
  EXPECT_EQ(diagnostics_.str(), "");

  // A master map that the results file does not name.
  const std::string moved = write_cvr("moved.cvr", CvrWriter().header("/nowhere/x.mmp", kStamp).totals(4, 1, 1, 0));
  model_ = std::make_unique<ResultsModel>(diagnostics_);
  // The given map is used in place of the header's nonexistent path.
  EXPECT_EQ(load_results(*model_, moved, mmp), 0);
  // This key was a false evaluation, so the false outcome is hit.
  EXPECT_TRUE(decision_of_add().entries[1].hit);
}

TEST_F(Loading, ResultsDirectoryIsTriedForNamesNotFound) {
  const std::string mmp = write_mmp("calc.mmp", kStamp);
  write_cvr("in_dir.cvr", CvrWriter().header(mmp, kStamp).totals(4, 1, 1, 1));
  // With CW_RESDIR set, a bare name not found as given is looked for in that directory.
  ASSERT_EQ(setenv("CW_RESDIR", dir_.file("").c_str(), 1), 0);
  EXPECT_EQ(locate_results_file("in_dir.cvr"), dir_.file("in_dir.cvr"));
  EXPECT_EQ(load_results(*model_, "in_dir.cvr", ""), 0) << diagnostics_.str();
  // Unset so later tests see no results directory.
  unsetenv("CW_RESDIR");
  EXPECT_EQ(locate_results_file("in_dir.cvr"), "in_dir.cvr");
}

TEST_F(Loading, ListsReportWhatTheySkip) {
  const std::string mmp = write_mmp("calc.mmp", kStamp);
  const std::string good = write_cvr("good.cvr", CvrWriter().header(mmp, kStamp).totals(4, 1, 1, 1));
  // No map is named, only a stamp that matches calc.mmp.
  const std::string anonymous = write_cvr("anon.cvr", CvrWriter().run().mode(2).stamp(kStamp).totals(6, 6, 1, 1));
  // Names a master map that does not exist, with a stamp of no loaded map.
  const std::string lost = write_cvr("lost.cvr", CvrWriter().header(dir_.file("lost.mmp"), 5).totals(6, 6, 1, 1));
  const std::string missing = dir_.file("missing.mmp");
  // Skipped entries are reported in list order, maps first, and the load still succeeds.
  ASSERT_TRUE(load_result_lists(*model_, {missing, mmp}, {good, anonymous, lost}));
  EXPECT_EQ(diagnostics_.str(), "Could not load " + missing + ".\n" +
                                    "Could not determine mmp from " + anonymous + "\n" +
                                    "Could not load data from " + lost + "\n");
  // The anonymous file's data matched the master map by its time stamp.
  EXPECT_TRUE(function("classify( int v )").find_line(9, 0)->entries[0].hit);
  EXPECT_TRUE(decision_of_add().entries[0].hit);
}

// Empty files named .saf, .sfr, .pres, .eres or .ires get their kind from the name alone. .cvr,
// .txt and extensionless files are judged by their bytes. Bytes matching no other kind, as in
// empty.cvr or one_key.cvr, count as Java.
TEST(ResultsKind, ByNameAndFirstBytes) {
  TempDir dir;
  const std::string cvr_bytes = CvrWriter().header("/x.mmp", 1).bytes();
  struct Case {
    const char* name;
    std::string content;
    ResultsKind kind;
  };
  const std::vector<Case> cases = {
      {"run.cvr", cvr_bytes, ResultsKind::kBinaryCoverage},
      {"run.cvr.old", cvr_bytes, ResultsKind::kBinaryCoverage},
      {"sfr.cvr", "CW_SFR 1 2", ResultsKind::kOtherS},
      {"java.cvr", "\n\nJavaCovRes 1\n", ResultsKind::kJavaCoverage},
      {"magic.cvr", std::string("\x50\x02\x00\x00", 4), ResultsKind::kBinaryCoverage},
      {"magic2.cvr", std::string("\x00\x00\x02\x10", 4), ResultsKind::kBinaryCoverage},
      {"one_key.cvr", CvrWriter().mode(2).bytes(), ResultsKind::kJavaCoverage},
      {"empty.cvr", "", ResultsKind::kJavaCoverage},
      {"a.saf", "", ResultsKind::kOtherS},
      {"a.pres", "", ResultsKind::kOtherP},
      {"a.eres", "", ResultsKind::kOtherE},
      {"a.ires", "", ResultsKind::kOtherI},
      {"app.mmp", "MMPCovRes 0 4 1\n", ResultsKind::kMasterMap},
      {"app.sfr", "", ResultsKind::kOtherS},
      {"noext", cvr_bytes, ResultsKind::kBinaryCoverage},
      {"text.txt", "JavaCovRes\n", ResultsKind::kJavaCoverage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(results_kind(dir.write(c.name, c.content)), c.kind);
  }
}

// A file of another analysis kind makes load_results fail with a message naming the file.
TEST_F(Loading, OtherAnalysisKindsAreRejected) {
  const std::string saf = dir_.write("x.saf", "CW_SFR\n");
  EXPECT_NE(load_results(*model_, saf, ""), 0);
  EXPECT_EQ(diagnostics_.str(), "spreport: '" + saf + "' holds results of another analysis kind, not coverage results.\n");
}

}  // namespace
}  // namespace spanlight
