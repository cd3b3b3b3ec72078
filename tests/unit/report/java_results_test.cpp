// Java coverage results, the text form: blocks of map path, name and count,
// and data lines, with maps loaded once each and numbered one after the
// other.
#include <gtest/gtest.h>

#include <sstream>

#include "java_results.h"
#include "spreport_run.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

// run(): 0 entry (2), 1 decision (3) with condition 2, 3 statement (4),
// 4 decision (6) with condition 5.
std::string java_map(const std::string& name) {
  return "#module_name\n" + name +
         "\n#num_locs\n6\n#language\nJava\n#coverages\nmcc\n#includes\n#mainfile\n"
         "#functions\nrun( ) - 2 0 6 : 0 2 : 9\n"
         "#decisions\n1 3 2 %TF\n4 6 5 %TF\n"
         "#statements\n3 4\n";
}

class JavaResults : public ::testing::Test {
 protected:
  JavaResults() {
    a_ = dir_.write("A.map", java_map("A.java"));
    b_ = dir_.write("B.map", java_map("B.java"));
  }
  Function& run_of(const std::string& module) {
    return *model_.application()->find_module(module)->find_function("run( )");
  }

  testing::TempDir dir_;
  std::string a_, b_;
  std::ostringstream diagnostics_;
  ResultsModel model_{diagnostics_};
};

TEST_F(JavaResults, BlocksOfDataLines) {
  const std::string results = dir_.write(
      "app.cvr",
      "JavaCovRes 1\n" + dir_.file("missing.map") + "\n" + a_ +
          "\n"
          "A 6\n"
          "0 7 1 0\n"
          "1 12 1 1\n"
          "1 1\n"
          "1\n"
          "2 5 1 0\n"
          "3 10 1 0\n"
          "5 13 0 1\n"
          "7 4 1 0\n"
          "9 5 1 1\n"
          "JavaCovRes\n" +
          b_ +
          "\n"
          "B\n"
          "5\n"
          "0 7 1 0\n" +
          a_ +
          "\n"
          "A 6\n"
          "4 4 1 0\n");
  model_.create_application("app.cvr");
  EXPECT_EQ(load_java_results(model_, results), kJavaLoaded);
  EXPECT_EQ(diagnostics_.str(),
            "Skipping location 7 taken from results file"
            "Skipping location 9 taken from results file\n");
  const Application& app = *model_.application();
  EXPECT_TRUE(app.is_java());
  EXPECT_EQ(app.modules.size(), 2u);
  const Function& a = run_of("A.java");
  EXPECT_TRUE(a.entered);
  ASSERT_EQ(a.lines.size(), 3u);
  auto hits = [](const LineNode& n) {
    std::string text;
    for (const HitEntry& e : n.entries) text += e.hit ? '1' : '0';
    return text;
  };
  EXPECT_EQ(hits(*a.lines[0]), "1110");    // decision both, condition true (line and data)
  EXPECT_EQ(a.lines[0]->table->hit, (std::vector<bool>{true, false}));
  EXPECT_EQ(hits(*a.lines[1]), "1");       // statement
  EXPECT_EQ(hits(*a.lines[2]), "1001");    // second block of A: decision true; condition false
  // B's count does not match its map: its data is not applied.
  EXPECT_FALSE(run_of("B.java").entered);
}

TEST_F(JavaResults, ResultCodes) {
  const std::string no_map = dir_.write("none.cvr", "JavaCovRes\n/nowhere/x.map\nX 3\n0 7 1 0\n");
  EXPECT_EQ(load_java_results(model_, no_map), kJavaNoMap);
  const std::string empty_map = dir_.write("empty.map", "\n");
  const std::string bad = dir_.write("bad.cvr", empty_map + "\nX 0\n");
  EXPECT_EQ(load_java_results(model_, bad), kJavaMapUnloadable);
}

TEST_F(JavaResults, ReportedAsMethods) {
  dir_.write("app.cvr", "JavaCovRes\n" + a_ + "\nA 6\n0 7 1 0\n3 10 1 0\n");
  std::ostringstream out, err;
  const std::vector<std::string> args{"spreport", "-fc", "-func", dir_.file("app")};
  EXPECT_EQ(run_spreport(args, out, err), 0);
  EXPECT_EQ(err.str(), "Building report.....\n");
  EXPECT_EQ(out.str(),
            "\nSummary of coverage results present: \n"
            "   Method Coverage:  100.00\n"
            "   Branch Coverage:    0.00\n"
            "   C/D Coverage:       11.11\n"   // the statement of 9 items
            "   Mult-Cd Coverage:   20.00\n"   // of 2 + 1 + 2 cases
            "\n"
            "Method Coverage results for '" + dir_.file("app.cvr") + "'.\n"
            "app.cvr               100.00    \n"
            "   A.java                100.00    \n"
            "      run( )                H\n");
}

}  // namespace
}  // namespace spanlight
