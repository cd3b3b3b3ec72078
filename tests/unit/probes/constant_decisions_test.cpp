// Decisions that can never go both ways get no probe: constant expressions,
// the branch `__builtin_constant_p` guards, and the branch that reports a
// failed assertion. The expansions below are those of glibc 2.36's headers.
#include <gtest/gtest.h>

#include <regex>

#include "probes_test_util.h"

namespace spanlight::testing {
namespace {

const std::vector<DecisionRecord>& decisions(const RunResult& r) { return r.files.file(0).decisions; }

struct Case {
  const char* text;
  std::size_t decisions;
};

// Whether the statement that begins with `start` has its statement probe.
bool probed(const std::string& output, const std::string& start) {
  return std::regex_search(output, std::regex(R"(RTIL_Statement\( V\+\d+ \); )" + start));
}

void expect_decisions(const Case& c, std::uint32_t level) {
  const RunResult r = instrument(c.text, at_level(level));
  ASSERT_TRUE(r.ok) << c.text << "\n" << r.errors;
  EXPECT_EQ(decisions(r).size(), c.decisions) << c.text << "\n" << rewritten(r);
  EXPECT_EQ(count_of(r.output, "Decision(V"), c.decisions) << c.text << "\n" << rewritten(r);
}

TEST(ConstantDecisions, ConstantExpressionsAreNoDecisions) {
  const Case cases[] = {
      {"void g(void); void f(void) { do { g(); } while (0); }", 0},
      {"int g(void); void f(void) { while (1) { if (g()) break; } }", 1},
      {"int f(char c) { if (sizeof (c) > 1) return 1; return 0; }", 0},
      {"int f(void) { return _Alignof (long) == 8 ? 1 : 2; }", 0},
      {"int f(void) { return (int) sizeof (int) - 4 ? 1 : 2; }", 0},
      {"int f(void) { if (((void *) 0) == 0 && !\"never\") return 1; return 0; }", 0},
      {"struct s { int a, b; }; int f(void) { if (__builtin_offsetof (struct s, b) > 2) return 1; return 0; }", 0},
      {"int f(void) { while (1.5 > 'a' - 96 || -1 >> 1) return 1; return 0; }", 0},
      // Not constant: a variable, a call, an assignment, a comma, an
      // address, a compound literal.
      {"int f(int n) { if (sizeof (int) > n) return 1; return 0; }", 1},
      {"int g(int); int f(void) { while (g(1)) ; return 0; }", 1},
      {"int f(int x) { if (x = 1) return x; return 0; }", 1},
      {"int g(void); int f(void) { if (g(), 1) return 1; return 0; }", 1},
      {"int x; int f(void) { return &x ? 1 : 2; }", 1},
      {"int f(void) { if ((int) {1}) return 1; return 0; }", 1},
  };
  for (const Case& c : cases) {
    expect_decisions(c, kMccLevel);
    expect_decisions(c, kDecisionBit);
  }
}

// A constant operand of `&&` or `||` is no condition: the decision keeps
// the others, with a table as wide as they are.
TEST(ConstantDecisions, ConstantConditionsLeaveTheTable) {
  const RunResult r = instrument("int f(int a, int b) { if (a && 1 && b || !sizeof a) return 1; return 0; }",
                                 at_level(kMccLevel));
  ASSERT_TRUE(r.ok) << r.errors;
  ASSERT_EQ(decisions(r).size(), 1u);
  ASSERT_EQ(decisions(r)[0].conditions.size(), 2u);
  EXPECT_EQ(decisions(r)[0].table, "TTFXTF");
  EXPECT_EQ(count_of(r.output, "RTIL_MccCondition(V"), 2u);
  EXPECT_EQ(count_of(r.output, ", 2 )"), 1u) << rewritten(r);  // conditions passed to the decision
  // Negation over a pruned operand: !(a && 1) is !a.
  const RunResult negated = instrument("int f(int a) { return !(a && 1) ? 1 : 2; }", at_level(kMccLevel));
  ASSERT_TRUE(negated.ok) << negated.errors;
  ASSERT_EQ(decisions(negated).size(), 1u);
  EXPECT_EQ(decisions(negated)[0].table, "FT");
}

// glibc's ctype macros at -O2 (`tolower (c)`) and FD_SET's index with
// _FORTIFY_SOURCE: the branch that needs `__builtin_constant_p` runs only
// where the compiler folded it, so neither it nor the decision over it has
// probes; the other branch keeps them.
TEST(ConstantDecisions, NoProbesWhereOnlyAConstantAnswerLeads) {
  const char* tolower_body =
      "extern const int **__ctype_tolower_loc (void); int tolower (int);"
      "int f(int c) { return (__extension__ ({ int __res; if (sizeof (c) > 1) {"
      " if (__builtin_constant_p (c)) { int __c = (c); __res = __c < -128 || __c > 255 ? __c : "
      "(*__ctype_tolower_loc ())[__c]; } else __res = tolower (c); }"
      " else __res = (*__ctype_tolower_loc ())[(int) (c)]; __res; })); }";
  const RunResult r = instrument(tolower_body, at_level(kMccLevel | kStatementBit));
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_TRUE(decisions(r).empty()) << rewritten(r);
  EXPECT_EQ(count_of(r.output, "__c < - 128 ||"), 1u) << rewritten(r);  // written, not wrapped
  EXPECT_FALSE(probed(r.output, "__res = __c <")) << rewritten(r);
  EXPECT_TRUE(probed(r.output, "__res = tolower")) << rewritten(r);
  EXPECT_TRUE(probed(r.output, R"(__res = \( \* __ctype)")) << rewritten(r);

  const char* fd_index =
      "long __fdelt_chk (long); long __fdelt_warn (long);"
      "long f(int d, int e) { long __d = (d); return (__builtin_constant_p (__d) && e ? "
      "(0 <= __d && __d < 1024 ? (__d / 64) : __fdelt_warn (__d)) : e ? __fdelt_chk (__d) : 0); }";
  const RunResult fd = instrument(fd_index, at_level(kMccLevel));
  ASSERT_TRUE(fd.ok) << fd.errors;
  ASSERT_EQ(decisions(fd).size(), 1u) << rewritten(fd);  // only `e ? __fdelt_chk ... : 0`
  EXPECT_EQ(decisions(fd)[0].conditions.size(), 1u);
}

// glibc's assert in its three shapes, assert_perror and
// __builtin_unreachable: the failing branch runs in no passing test. The
// user's own decisions inside the asserted expression stay.
TEST(ConstantDecisions, NoDecisionOverAFailureReport) {
  const char* fail =
      "extern void __assert_fail (const char *, const char *, unsigned int, const char *)"
      " __attribute__ ((__noreturn__));"
      "extern void __assert_perror_fail (int, const char *, unsigned int, const char *);";
  const Case cases[] = {
      // GNU C: a statement expression with `if (expr) ; else fail`.
      {"int f(int a, int b) { ((void) sizeof ((a && b) ? 1 : 0), __extension__ ({ if (a && b) ; else "
       "__assert_fail (\"a && b\", \"m.c\", 3, __extension__ __PRETTY_FUNCTION__); })); return a; }",
       0},
      // Strict C: `expr ? (void) 0 : fail`.
      {"int f(int a) { ((a > 2) ? (void) (0) : __assert_fail (\"a > 2\", \"m.c\", 3, __func__)); return a; }", 0},
      {"int f(int e) { (!(e) ? (void) (0) : __assert_perror_fail ((e), \"m.c\", 3, __func__)); return e; }", 0},
      {"int f(int a) { if (a > 0) return a; else __builtin_unreachable (); }", 0},
      // The user's `?:` inside the assertion is a decision of its own.
      {"int f(int a, int b) { if (a ? b : 1) ; else __assert_fail (\"x\", \"m.c\", 3, __func__); return a; }", 1},
      // A function of the user's is no failure report.
      {"void report (void); int f(int a) { if (a) ; else report (); return a; }", 1},
  };
  EXPECT_TRUE(probed(instrument(std::string(fail) + cases[5].text, at_level(kStatementBit)).output, "report"));
  for (const Case& c : cases) {
    const std::string text = std::string(fail) + c.text;
    const RunResult r = instrument(text, at_level(kMccLevel | kStatementBit));
    ASSERT_TRUE(r.ok) << c.text << "\n" << r.errors;
    EXPECT_EQ(decisions(r).size(), c.decisions) << c.text << "\n" << rewritten(r);
    EXPECT_FALSE(probed(r.output, "(__assert|__builtin_unreachable)")) << c.text << "\n" << rewritten(r);
  }
}

}  // namespace
}  // namespace spanlight::testing
