// The inline probes of the posix run-time library: the header in place of
// the prototypes, the module's data after its last definition, and how each
// location is counted.
#include <gtest/gtest.h>

#include <vector>

#include "inline_probes.h"
#include "probes_test_util.h"

namespace spanlight::testing {
namespace {

RunSettings inline_at_level(std::uint32_t level) {
  RunSettings s = at_level(level);
  s.inline_probes = true;
  s.probe_data_name = "spanrun_V_1";
  return s;
}

// Locations of `int f(...) { if (EXPR) return 1; return 0; }`: 0 the entry,
// 1 the decision, then its conditions (and any nested decision's).
TEST(InlineProbes, OneConditionDecisionsCountOnceAndRowsStayInTheModuleUpToThreeConditions) {
  struct Case {
    const char* condition;
    std::uint32_t level;
    std::vector<unsigned> info;  // from location 1
  };
  const Case cases[] = {
      {"a", kDefaultLevel, {4 | 64, 5 | 64}},
      {"!a", kDefaultLevel, {4 | 64, 5 | 64 | 128}},
      {"!!a", kDefaultLevel, {4 | 64, 5 | 64}},
      {"a == 0", kDefaultLevel, {4 | 64, 5 | 64}},
      {"a && b", kDefaultLevel, {4, 5, 5}},
      // The nested decision of one condition counts once, the outer apart.
      {"a && (x ? y : z)", kDefaultLevel, {4, 5, 5, 4 | 64, 5 | 64}},
      {"a", kMccLevel, {12 | 64, 5 | 64}},
      {"!a", kMccLevel, {12 | 64, 5 | 64 | 128}},
      {"a && b", kMccLevel, {12 | 32, 5, 5}},
      {"a || (b && x)", kMccLevel, {12 | 48, 5, 5, 5}},
      {"a && b && x && y", kMccLevel, {12, 5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    const std::string text =
        "int f(int a, int b, int x, int y, int z) { if (" + std::string(c.condition) + ") return 1; return 0; }\n";
    const RunResult r = instrument(text, inline_at_level(c.level));
    ASSERT_TRUE(r.ok) << r.errors;
    const std::vector<unsigned char> info = location_info(r.files, r.locations);
    ASSERT_GT(info.size(), c.info.size()) << c.condition;
    EXPECT_EQ(info[0], 7) << c.condition;
    EXPECT_EQ(std::vector<unsigned>(info.begin() + 1, info.begin() + 1 + c.info.size()), c.info) << c.condition;
  }
}

TEST(InlineProbes, SwitchesStatementsAndExitsHaveTheirKinds) {
  const RunResult r = instrument("int f(int k) { switch (k) { case 1: return 2; default: break; } return 0; }\n",
                                 inline_at_level(kDefaultLevel | kStatementBit));
  ASSERT_TRUE(r.ok) << r.errors;
  // entry, the switch statement, switch start, case, labelled statement,
  // return, its exit, case, labelled statement, break, switch end, return,
  // its exit, end of body
  EXPECT_EQ(location_info(r.files, r.locations),
            (std::vector<unsigned char>{7, 6, 0, 6, 6, 6, 0, 6, 6, 6, 0, 6, 0, 0}));
}

TEST(InlineProbes, HeaderDefinesTheProbesAndTheTailTheData) {
  const RunResult r = instrument("# 1 \"m.c\"\nint f(int a) { if (a) return 1; return 0; }\n",
                                 inline_at_level(kDefaultLevel));
  ASSERT_TRUE(r.ok) << r.errors;
  // The offset variable is const, so that `location - V` folds.
  EXPECT_EQ(r.output.find("# 1 \"m.c\"\n\nextern const int V;\n"), 0u) << r.output;
  EXPECT_EQ(r.output.find("RTIL_Decision();"), std::string::npos);
  EXPECT_NE(r.output.find("int RTIL_Decision(int location, int value) {"), std::string::npos);
  EXPECT_NE(r.output.find("extern unsigned long spanrun_V_1_counts[] __attribute__((visibility(\"hidden\")));"),
            std::string::npos);
  EXPECT_EQ(r.output.find("SPANRUN_"), std::string::npos);
  // The body's probes are written as always.
  EXPECT_NE(r.output.find("RTIL_Decision(V+1, ( RTIL_Condition(V+2, ( a"), std::string::npos);
  const std::string tail =
            "unsigned long spanrun_V_1_counts[12];\n"
            "unsigned int spanrun_V_1_rows[1];\n"
            "const unsigned char spanrun_V_1_info[6] = {7,68,69,0,0,0};\n"
            "const struct spanrun_module_data spanrun_V_1 = {1, 6, 1, spanrun_V_1_counts, spanrun_V_1_rows, "
            "spanrun_V_1_info};\n";
  ASSERT_GT(r.output.size(), tail.size());
  EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail);
}

TEST(InlineProbes, CxxWrapsTheHeaderInCLinkage) {
  RunSettings s = settings_for("gcc12_c++");
  s.offset_variable = "V";
  s.inline_probes = true;
  s.probe_data_name = "spanrun_V_1";
  const RunResult r = instrument("int f(int a) { return a; }\n", s);
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(r.output.find("extern \"C\" { extern const int V; }\nextern \"C\" {\n"), 0u) << r.output;
}

}  // namespace
}  // namespace spanlight::testing
