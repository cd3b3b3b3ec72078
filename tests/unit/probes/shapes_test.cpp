// The text of every probe, written exactly as the formats give it, blanks
// included: the compiler sees nothing else of the instrumentation.
#include <gtest/gtest.h>

#include "probes_test_util.h"

namespace spanlight::testing {
namespace {

struct Shape {
  const char* name;
  std::uint32_t level;
  const char* input;
  const char* expected;
};

TEST(Shapes, ExactText) {
  const Shape shapes[] = {
      {"if (a)", kDecisionBit | kConditionBit, "int f(int a) { if (a) a = 2; return a; }",
       "int f ( int a ) { if ( RTIL_Decision(V+0, ( RTIL_Condition(V+1, ( a  ) != 0 )  ) != 0  ) ) a = 2 ; "
       "return a ; } "},
      {"if (a && b) with multiple conditions", kMccLevel & ~kFunctionBit, "int f(int a, int b) { if (a && b) a = 2; }",
       "int f ( int a , int b ) { if ( (RTIL_MccStart(V+0), RTIL_MccDecision(V+0, 6, ( RTIL_MccCondition(V+1, 0, "
       "( a  ) != 0 ) && RTIL_MccCondition(V+2, 1, ( b  ) != 0 )  ) != 0 , 2 ) ) ) a = 2 ; } "},
      // No probe in the empty condition, which the compiler must see as
      // the loop that never ends.
      {"for (;;) at the default level", kDefaultLevel, "void f(void) { for (;;) break; }",
       "void f ( void ) {  RTIL_FuncEntry(V+0); { for ( ; ; ) break ;  }} "},
      {"for (;;) with decisions only", kDecisionBit, "void f(void) { for (;;) break; }",
       "void f ( void ) { for ( ; ; ) break ; } "},
      {"switch", kDefaultLevel, "void f(int k) { switch (k) { case 1: f(); default: g(); } }",
       "void f ( int k ) {  RTIL_FuncEntry(V+0); { { int __sepuku_bit__ = 1; RTIL_SwitchStart(V+1);switch ( k ) "
       "{ case 1 : RTIL_Case(V+2, &__sepuku_bit__);f ( ) ; default : RTIL_Case(V+3, &__sepuku_bit__);g ( ) ; }  "
       "RTIL_SwitchEnd(V+4, &__sepuku_bit__); }  }} "},
      // The body's declaration stays first in its block.
      {"C function body", kFunctionBit, "void f(void) { int i; i = 0; }",
       "void f ( void ) {  RTIL_FuncEntry(V+0); { int i ; i = 0 ;  }} "},
      {"two returns", kFunctionBit, "int f(int a) { if (a) return 1; return 2; }",
       "int f ( int a ) {  RTIL_FuncEntry(V+0); { if ( a ) { RTIL_FuncExit(V+1); return 1 ; }{ RTIL_FuncExit(V+2); "
       "return 2 ; } }} "},
      // Every labelled, expression, selection, iteration and jump statement;
      // the compound statement is not one.
      {"statements", kStatementBit | kFunctionBit, "int f(int a) { { a = 1; } if (a) return a; l: ; }",
       "int f ( int a ) {  RTIL_FuncEntry(V+0); { { { RTIL_Statement( V+1 ); a = 1 ; } } { RTIL_Statement( V+2 ); "
       "if ( a ) { RTIL_Statement( V+3 ); { RTIL_FuncExit(V+4); return a ; } }} { RTIL_Statement( V+5 ); l : "
       "{ RTIL_Statement( V+6 ); ; } }  }} "},
      // A statement expression's value is its last statement's.
      {"statement expression", kStatementBit, "int f(int a) { return ({ a++; a + 1; }); }",
       "int f ( int a ) { { RTIL_Statement( V+0 ); return ( { { RTIL_Statement( V+1 ); a ++ ; } "
       "RTIL_Statement( V+2 ); a + 1 ; } ) ; } } "},
      // The label belongs to the switch around, so its probe comes first.
      {"case before a switch", kDecisionBit,
       "void f(int j, int k) { switch (j) { case 1: switch (k) { default: ; } } }",
       "void f ( int j , int k ) { { int __sepuku_bit__ = 1; RTIL_SwitchStart(V+0);switch ( j ) { case 1 : "
       "RTIL_Case(V+1, &__sepuku_bit__);\n#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"-Wshadow\"\n"
       "# 1 \"m.c\"\n{ int __sepuku_bit__ = 1;\n#pragma GCC diagnostic pop\n# 1 \"m.c\"\n RTIL_SwitchStart(V+2);"
       "switch ( k ) { default : "
       "RTIL_Case(V+3, &__sepuku_bit__);; }  RTIL_SwitchEnd(V+4, &__sepuku_bit__); } }  "
       "RTIL_SwitchEnd(V+5, &__sepuku_bit__); } } "},
      // A case label right before `}` still has its probe.
      {"case label at the end of the switch", kDecisionBit, "void f(int k) { switch (k) { case 1: k++; default: } }",
       "void f ( int k ) { { int __sepuku_bit__ = 1; RTIL_SwitchStart(V+0);switch ( k ) { case 1 : "
       "RTIL_Case(V+1, &__sepuku_bit__);k ++ ; default : RTIL_Case(V+2, &__sepuku_bit__);}  "
       "RTIL_SwitchEnd(V+3, &__sepuku_bit__); } } "},
      {"?: inside an expression", kDecisionBit | kConditionBit, "int f(int a) { return a > 1 ? a : -a; }",
       "int f ( int a ) { return RTIL_Decision(V+0, ( RTIL_Condition(V+1, ( a > 1  ) != 0 )  ) != 0  ) ? a : - a ; } "},
  };
  for (const Shape& s : shapes) {
    const RunResult r = instrument(s.input, at_level(s.level));
    ASSERT_TRUE(r.ok) << s.name << "\n" << r.errors;
    EXPECT_EQ(rewritten(r), s.expected) << s.name;
  }
}

TEST(Shapes, TwoReturnsUseFourLocations) {
  const RunResult r = instrument("int f(int a) { if (a) return 1; return 2; }", at_level(kFunctionBit));
  ASSERT_TRUE(r.ok) << r.errors;
  ASSERT_EQ(r.files.file(0).functions.size(), 1u);
  const FunctionRecord& f = r.files.file(0).functions[0];
  EXPECT_EQ(f.first_location, 0u);
  EXPECT_EQ(f.location_count, 3u);
  ASSERT_EQ(f.entries.size(), 1u);
  EXPECT_EQ(f.entries[0].location, 0u);
  ASSERT_EQ(f.exits.size(), 3u);
  EXPECT_EQ(f.exits[0].location, 1u);
  EXPECT_EQ(f.exits[1].location, 2u);
  EXPECT_EQ(f.exits[2].location, 3u);  // the end of the body, without a probe
  EXPECT_EQ(count_of(r.output, "V+3"), 0u);
}

// Where the compiler must see an expression as it is, or never runs it,
// nothing is instrumented: a probe there would not compile or would change
// what the program does.
TEST(Shapes, NoDecisionProbeWhereTheCompilerEvaluates) {
  const char* cases[] = {
      "int g = 1 ? 2 : 3;",
      "struct s { int bits : sizeof(long) > 4 ? 3 : 2; };",
      "int f(int k) { switch (k) { case sizeof(int) > 2 ? 1 : 2: return 1; } return 0; }",
      "int f(int a) { static int s = 1 ? 2 : 3; return s + a; }",
      "int f(int a) { return sizeof(a ? 1 : 2); }",
      "int f(int a) { int v[a > 1 ? 2 : 3]; return v[0]; }",
      "int f(int a) { enum { E = 1 ? 2 : 3 }; return E + a; }",
      "int f(int a) { __typeof__(a ? a : 0) b = 1; return b; }",
      "int f(int a) { _Static_assert(1 ? 1 : 0, \"x\"); return a; }",
      "int f(int a) { return __builtin_constant_p(a ? 1 : 2); }",
      "int f(int a) { if (__builtin_constant_p(a) && a > 2) return 1; return 0; }",
      "int f(int a, ...) { if (__builtin_va_arg_pack_len() > 1) return 1; return 0; }",
      "int f(int a, int b) { return a ?: b; }",  // `a` itself is the value
  };
  for (const char* text : cases) {
    const RunResult r = instrument(text, at_level(kMccLevel));
    ASSERT_TRUE(r.ok) << text << "\n" << r.errors;
    EXPECT_EQ(count_of(r.output, "Decision(V"), 0u) << text << "\n" << rewritten(r);
    EXPECT_TRUE(r.files.file(0).decisions.empty()) << text;
  }
}

// What the compiler reads about falling into a label stays true: the
// comment before a label is written again before it, and a probe that
// stands where the source went straight on into a label is marked as
// falling through.
TEST(Shapes, FallingIntoLabels) {
  const RunResult r = instrument(
      "void f(int k) { switch (k) { case 1: g(); /* FALLTHRU */ case 2: case 3: g(); // fall through\n"
      "default: g(); } }",
      at_level(kDecisionBit));
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(rewritten(r),
            "void f ( int k ) { { int __sepuku_bit__ = 1; RTIL_SwitchStart(V+0);switch ( k ) { case 1 : "
            "RTIL_Case(V+1, &__sepuku_bit__);g ( ) ; /* FALLTHRU */ case 2 : RTIL_Case(V+2, &__sepuku_bit__);"
            "__attribute__((fallthrough)); case 3 : RTIL_Case(V+3, &__sepuku_bit__);g ( ) ; \n"
            "/* fall through*/ default : RTIL_Case(V+4, &__sepuku_bit__);g ( ) ; }  RTIL_SwitchEnd(V+5, &__sepuku_bit__); "
            "} } ");
}

// A switch inside another declares its flag again: only that declaration is
// kept from -Wshadow, between pragmas on lines of their own, after which a
// line marker puts the numbering back.
TEST(Shapes, InnerSwitchFlagWithoutShadowWarning) {
  const RunResult r = instrument("# 1 \"s.c\"\nvoid f(int k) {\n switch (k) { case 1: switch (k) { default: ; } } }",
                                 at_level(kDecisionBit));
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_NE(r.output.find("RTIL_Case(V+1, &__sepuku_bit__);\n#pragma GCC diagnostic push\n"
                          "#pragma GCC diagnostic ignored \"-Wshadow\"\n# 2 \"s.c\"\n{ int __sepuku_bit__ = 1;\n"
                          "#pragma GCC diagnostic pop\n# 2 \"s.c\"\n RTIL_SwitchStart(V+2);switch"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(count_of(r.output, "#pragma"), 3u) << "the outer switch declares its flag plainly";
}

TEST(Shapes, ExcludedFunctionIsWrittenUnchanged) {
  const RunResult r = instrument("void exit(int c) { if (c) for (;;) ; }", at_level(kMccLevel | kStatementBit));
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(rewritten(r), "void exit ( int c ) { if ( c ) for ( ; ; ) ; } ");
  ASSERT_EQ(r.files.file(0).functions.size(), 1u);
  EXPECT_TRUE(r.files.file(0).functions[0].entries.empty());
  EXPECT_TRUE(r.files.file(0).decisions.empty());
  EXPECT_TRUE(r.files.file(0).statements.empty());
}

}  // namespace
}  // namespace spanlight::testing
