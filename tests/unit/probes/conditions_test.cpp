// Which expressions are decisions and conditions, how conditions are
// numbered within their decision, and the truth tables of multiple-condition
// coverage.
#include <gtest/gtest.h>

#include "cpp_node.h"
#include "probes_test_util.h"
#include "truth_table.h"

namespace spanlight::testing {
namespace {

// Condition trees built by hand, as the grammar builds them.
struct Trees {
  Arena arena;
  NodeFactory nodes{arena};
  CPPGPNode* leaf() { return nodes.node(0, nullptr, 0, 0); }
  TruthTable* atom() { return atomic_table(arena, leaf()); }
};

TEST(TruthTables, TheFourExamples) {
  Trees t;
  const TruthTable* a_and_b = and_table(t.arena, t.atom(), t.atom());
  EXPECT_EQ(a_and_b->text(), "TTFXTF");
  EXPECT_EQ(a_and_b->true_rows, 1u);
  EXPECT_EQ(a_and_b->false_rows, 2u);
  EXPECT_EQ(or_table(t.arena, t.atom(), t.atom())->text(), "TXFTFF");
  EXPECT_EQ(negated_table(t.arena, t.atom())->text(), "FT");
  const TruthTable* nested = and_table(t.arena, t.atom(), or_table(t.arena, t.atom(), t.atom()));
  EXPECT_EQ(nested->text(), "TTXTFTFXXTFF");
  EXPECT_EQ(nested->width, 3u);
  EXPECT_EQ(nested->true_rows, 2u);
  EXPECT_EQ(nested->false_rows, 2u);
}

TEST(TruthTables, NegationSwapsTheRowsOfAWholeTree) {
  Trees t;
  const TruthTable* a_and_b = and_table(t.arena, t.atom(), t.atom());
  const TruthTable* negated = negated_table(t.arena, a_and_b);
  EXPECT_EQ(negated->text(), "FXTFTT");
  EXPECT_EQ(negated->true_rows, 2u);
  EXPECT_EQ(a_and_b->text(), "TTFXTF");  // the operand keeps its own
  EXPECT_EQ(negated_table(t.arena, negated)->text(), "TTFXTF");
  // !a || b: the first operand's rows are swapped, b's are not.
  EXPECT_EQ(or_table(t.arena, negated_table(t.arena, t.atom()), t.atom())->text(), "FXTTTF");
}

TEST(TruthTables, LeavesInSourceOrderAndLongChains) {
  Trees t;
  std::vector<CPPGPNode*> leaves;
  TruthTable* chain = nullptr;
  TruthTable* short_chain = nullptr;
  for (int i = 0; i < 100000; ++i) {
    leaves.push_back(t.leaf());
    TruthTable* next = atomic_table(t.arena, leaves.back());
    chain = chain ? and_table(t.arena, chain, next) : next;
    if (i == 299) short_chain = chain;
  }
  std::vector<CPPGPNode*> seen;
  for_each_condition(chain, [&](CPPGPNode* owner) { seen.push_back(owner); });
  EXPECT_EQ(seen, leaves);
  EXPECT_EQ(chain->width, 100000u);
  // One true row, then a false row for each condition that can end it.
  const std::string text = short_chain->text();
  EXPECT_EQ(text.size(), 301u * 300u);
  EXPECT_EQ(text.substr(0, 300), std::string(300, 'T'));
  EXPECT_EQ(text.substr(300, 300), "F" + std::string(299, 'X'));
  EXPECT_EQ(text.substr(text.size() - 300), std::string(299, 'T') + "F");
}

// The decision records of file 0, in the order they were filed.
const std::vector<DecisionRecord>& decisions(const RunResult& r) { return r.files.file(0).decisions; }

std::vector<unsigned> condition_locations(const DecisionRecord& d) {
  std::vector<unsigned> locations;
  for (const ConditionRecord& c : d.conditions) locations.push_back(c.location);
  return locations;
}

TEST(Conditions, TablesOfDecisionsInTheSource) {
  struct Case {
    const char* condition;
    const char* table;
  } cases[] = {
      {"a && b", "TTFXTF"},
      {"a || b", "TXFTFF"},
      {"!a", "FT"},
      {"a && (b || c)", "TTXTFTFXXTFF"},
      {"((a)) && !(b && c)", "TFXTTFFXXTTT"},
      {"a", "TF"},
  };
  int expected_size = 0;
  std::string text = "int f(int a, int b, int c) {";
  for (const Case& c : cases) {
    text += std::string(" if (") + c.condition + ") a++;";
    expected_size += static_cast<int>(std::string(c.table).size()) + 1;
  }
  text += " }";
  const RunResult r = instrument(text, at_level(kMccLevel));
  ASSERT_TRUE(r.ok) << r.errors;
  ASSERT_EQ(decisions(r).size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(decisions(r)[i].table.has_value()) << cases[i].condition;
    EXPECT_EQ(*decisions(r)[i].table, cases[i].table) << cases[i].condition;
    // The decision passes its table's length, and as many conditions as
    // its table is wide.
    const std::string length = ", " + std::to_string(std::string(cases[i].table).size()) + ", ( ";
    EXPECT_NE(r.output.find("RTIL_MccDecision(V+" + std::to_string(decisions(r)[i].location) + length),
              std::string::npos)
        << cases[i].condition;
  }
  EXPECT_EQ(r.mcc_table_size, expected_size);
  // Without multiple-condition coverage there are no tables.
  const RunResult cdc = instrument(text, at_level(kDefaultLevel));
  EXPECT_EQ(cdc.mcc_table_size, 0);
  for (const DecisionRecord& d : decisions(cdc)) EXPECT_FALSE(d.table.has_value());
}

TEST(Conditions, DecisionsOnlyWithoutTheConditionBit) {
  const RunResult r = instrument("int f(int a, int b) { if (a && b) a++; return a; }", at_level(kDecisionBit));
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(count_of(r.output, "RTIL_Decision(V+0, ( a && b  ) != 0  ) "), 1u);
  EXPECT_EQ(count_of(r.output, "RTIL_Condition(V"), 0u);
  ASSERT_EQ(decisions(r).size(), 1u);
  EXPECT_TRUE(decisions(r)[0].conditions.empty());
  EXPECT_EQ(r.locations, 1u);
}

// A `?:` inside an `if` condition is a decision of its own, inside one
// atomic condition of the `if`: each numbers its conditions from 0.
TEST(Conditions, NestedDecisionNumbersItsOwnConditions) {
  const RunResult r = instrument("int f(int a, int b, int c) { if (a && (b ? c : !c)) a++; return a; }",
                                 at_level(kMccLevel & ~kFunctionBit));
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(rewritten(r),
            "int f ( int a , int b , int c ) { if ( (RTIL_MccStart(V+0), RTIL_MccDecision(V+0, 6, ( "
            "RTIL_MccCondition(V+1, 0, ( a  ) != 0 ) && RTIL_MccCondition(V+2, 1, ( ( "
            "(RTIL_MccStart(V+3), RTIL_MccDecision(V+3, 2, ( RTIL_MccCondition(V+4, 0, ( b  ) != 0 )  ) != 0 , 1 ) ) "
            "? c : ! c )  ) != 0 )  ) != 0 , 2 ) ) ) a ++ ; return a ; } ");
  // The inner decision ends first and is filed first.
  ASSERT_EQ(decisions(r).size(), 2u);
  EXPECT_EQ(decisions(r)[0].location, 3u);
  EXPECT_EQ(condition_locations(decisions(r)[0]), (std::vector<unsigned>{4}));
  EXPECT_EQ(decisions(r)[1].location, 0u);
  EXPECT_EQ(condition_locations(decisions(r)[1]), (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(decisions(r)[1].conditions[1].index, 1);
}

TEST(Conditions, AtomicConditions) {
  struct Case {
    const char* name;
    const char* input;
    const char* expected;  // the text between `if (` and the statement
  } cases[] = {
      // The call is one condition whatever it holds.
      {"call", "if (f(a && b)) ;",
       "RTIL_Decision(V+0, ( RTIL_Condition(V+1, ( f ( a && b )  ) != 0 )  ) != 0  ) "},
      {"assignment", "while (x = next()) ;",
       "RTIL_Decision(V+0, ( RTIL_Condition(V+1, ( x = next ( )  ) != 0 )  ) != 0  ) "},
      {"negation", "if (!a) ;", "RTIL_Decision(V+0, ( ! RTIL_Condition(V+1, ( a  ) != 0 )  ) != 0  ) "},
      {"parentheses", "if ((a) || ((b && c))) ;",
       "RTIL_Decision(V+0, ( RTIL_Condition(V+1, ( ( a )  ) != 0 ) || ( ( RTIL_Condition(V+2, ( b  ) != 0 ) && "
       "RTIL_Condition(V+3, ( c  ) != 0 ) ) )  ) != 0  ) "},
      {"comparison of a condition", "if ((a && b) == c) ;",
       "RTIL_Decision(V+0, ( RTIL_Condition(V+1, ( ( a && b ) == c  ) != 0 )  ) != 0  ) "},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string("int next(void); int f(int); void g(int a, int b, int c, int x) { ") + c.input + " }";
    const RunResult r = instrument(text, at_level(kDecisionBit | kConditionBit));
    ASSERT_TRUE(r.ok) << c.name << "\n" << r.errors;
    const std::string out = rewritten(r);
    const std::size_t begin = out.find("( RTIL_Decision") + 2;
    const std::size_t end = out.rfind(") ;");
    ASSERT_LT(begin, end) << c.name << "\n" << out;
    EXPECT_EQ(out.substr(begin, end - begin), c.expected) << c.name;
  }
}

TEST(Conditions, LogicOutsideDecisionsIsNoCondition) {
  const RunResult r = instrument(
      "int f(int a, int b) { int x = a && b; x = a || !b; g(a && b); return a || b; }", at_level(kMccLevel));
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(count_of(r.output, "Condition(V"), 0u);
  EXPECT_EQ(count_of(r.output, "Decision(V"), 0u);
  EXPECT_EQ(r.mcc_table_size, 0);
}

TEST(Conditions, NegatedDecisionHasOneConditionAndTableFT) {
  const RunResult r = instrument("int f(int a) { if (!a) a = 1; return a; }", at_level(kMccLevel & ~kFunctionBit));
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_NE(r.output.find("(RTIL_MccStart(V+0), RTIL_MccDecision(V+0, 2, ( ! RTIL_MccCondition(V+1, 0, ( a  ) != 0 )  "
                          ") != 0 , 1 ) ) "),
            std::string::npos)
      << r.output;
  ASSERT_EQ(decisions(r).size(), 1u);
  EXPECT_EQ(decisions(r)[0].table, std::optional<std::string>("FT"));
}

// The empty condition of `for (;;)` is no decision, at every level: the
// compiler still sees that the loop never ends.
TEST(Conditions, EmptyForConditionIsNoDecision) {
  const RunResult r = instrument("void f(void) { for (;;) break; }", at_level(kMccLevel & ~kFunctionBit));
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(rewritten(r), "void f ( void ) { for ( ; ; ) break ; } ");
  EXPECT_TRUE(decisions(r).empty());
}

}  // namespace
}  // namespace spanlight::testing
