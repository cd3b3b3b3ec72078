// instcc's metrics as its module map carries them: the tails of function
// lines for the edge cases of the counting rules, the class records of C's
// structs and of the files' free functions, and the HTML page of -html.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "metrics_test_util.h"

namespace spanlight {
namespace {

using testing::lines_starting;
using testing::objects_of;
using testing::run_instcc_on;
using testing::TempDir;

struct TailCase {
  const char* label;
  const char* source;
  const char* function;  // the function line's name
  const char* tail;      // v(G) ev(G) effort volume level mu1 mu2 N1 N2
};

const TailCase kTailCases[] = {
    {"empty body", "void f(void) { }\n", "f( void )", "1 1 0.00 0.00 0.00 0 0 0 0"},
    // v(G) +1, ev(G) +3 for three basic conditions; && and || are operators.
    {"if with three conditions", "void f(int a, int b, int c) { if (a && b || c) ; }\n",
     "f( int a , int b , int c )", "2 4 23.26 15.51 0.67 3 3 3 3"},
    // An empty middle clause counts one condition.
    {"for ever", "void f(void) { for (;;) break; }\n", "f( void )", "2 2 0.00 2.00 0.00 2 0 2 0"},
    // switch and each case +1; default nothing.
    {"switch with three cases and a default",
     "void f(int c) { switch (c) { case 1: break; case 2: break; case 3: break; default: break; } }\n",
     "f( int c )", "5 5 78.00 39.00 0.50 4 4 9 4"},
    {"an operand twice", "void f(int a, int b) { a = b + b; }\n", "f( int a , int b )",
     "1 1 15.00 10.00 0.67 2 2 2 3"},
    // Type keywords are operands, the declared names are not.
    {"declarations only", "void f(void) { int i; long j; }\n", "f( void )", "1 1 0.00 2.00 0.00 0 2 0 2"},
    // Member names are no operands.
    {"member calls", "struct S { void (*f)(void); void (*g)(void); };\nvoid h(struct S x, struct S y) { x.f(); y.g(); }\n",
     "h( struct S x , struct S y )", "1 1 12.00 12.00 1.00 2 2 4 2"},
    // do ... while: one decision with two basic conditions under `!`.
    {"do while", "void f(int a, int b) { do a--; while (a > 0 && !b); }\n", "f( int a , int b )",
     "2 3 90.00 27.00 0.30 5 3 5 4"},
    // Parentheses and `!` pass the condition tree through.
    {"while with a negated group", "void f(int a, int b, int c) { while (!(a || b) && c) a = 0; }\n",
     "f( int a , int b , int c )", "2 4 99.06 31.70 0.32 5 4 5 5"},
    // ?: is an operator but no decision.
    {"conditional", "int f(int a) { return a ? 1 : 2; }\n", "f( int a )", "1 1 11.61 11.61 1.00 2 3 2 3"},
    // A label is an operand where it is defined and in goto.
    {"goto and label", "void f(void) { goto out; out: return; }\n", "f( void )", "1 1 12.68 6.34 0.50 2 1 2 2"},
    // Storage class, qualifier, typedef name and constant; an initializer's
    // "=" is no assignment.
    {"declaration keywords", "typedef int T;\nvoid f(void) { static const T x = 1; }\n", "f( void )",
     "1 1 0.00 8.00 0.00 0 4 0 4"},
    // Each string piece is an operand; argument commas are no operators.
    {"literals in a call", "void g();\nvoid f(void) { g(\"a\" \"b\", 'c', 1.5); }\n", "f( void )",
     "1 1 7.75 15.51 2.00 1 5 1 5"},
    // A nested function counts for itself; the outer one goes on counting
    // after it, with the nested function's return and parameter types.
    {"nested function, outer", "void f(int a) { int g(int b) { return b; } if (a) a = g(a); }\n", "f( int a )",
     "2 2 69.79 23.26 0.33 3 3 3 6"},
    {"nested function, inner", "void f(int a) { int g(int b) { return b; } if (a) a = g(a); }\n", "g( int b )",
     "1 1 1.00 2.00 2.00 1 1 1 1"},
};

TEST(InstccMetrics, FunctionLineTails) {
  for (const TailCase& c : kTailCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const auto result = run_instcc_on(dir, c.source);
    ASSERT_EQ(result.status, 0) << result.diagnostics;
    const std::vector<std::string> lines = lines_starting(result.map_text, std::string(c.function) + " - ");
    ASSERT_EQ(lines.size(), 1u) << result.map_text;
    const std::string tail = std::string(" : METRICS ") + c.tail + "  +";
    EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), tail.size())), tail);
  }
}

// C++'s operators: new with its initializer, delete, try, throw and catch
// one kind each; the class name as a typedef name is an operand each time
// (P, P, n, p, 1, n: 4 distinct, 6 in all).
//
// A member template called with template arguments, `s.as<long>()`, is a
// member selection and a call, not `<` and `>`: if, dot, call, greater, and,
// return twice (6 kinds, 7 in all); s, long, 0, p, 1, 0 (5 distinct, 6).
TEST(InstccMetrics, CxxOperatorsAndOperands) {
  const struct {
    const char* source;
    const char* function;
    const char* tail;
  } cases[] = {
      {"struct P { P(int) {} };\nint f(int n) { P* p = new P(n); delete p; try { throw 1; } catch (...) { } return n; }\n",
       "f( int n ) - ", " : METRICS 1 1 236.11 44.97 0.19 7 4 7 6  +"},
      {"struct S { template <class T> T as() const { return T(1); } };\n"
       "int f(S& s, int* p) { if (s.as<long>() > 0 && p) return 1; return 0; }\n",
       "f( S & s , int * p ) - ", " : METRICS 2 3 161.90 44.97 0.28 6 5 7 6  +"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto result = run_instcc_on(dir, c.source, {"-config:gcc12_c++", "-met"});
    ASSERT_EQ(result.status, 0) << result.diagnostics;
    const std::vector<std::string> lines = lines_starting(result.map_text, c.function);
    ASSERT_EQ(lines.size(), 1u) << result.map_text;
    EXPECT_NE(lines[0].find(c.tail), std::string::npos) << lines[0];
  }
}

// A label right before `}` counts as the same label with a statement after
// it: a case still adds to v(G), a label is still an operand.
TEST(InstccMetrics, LabelsBeforeTheClosingBraceCountAsLabels) {
  const char* pairs[][2] = {
      {"void f(int c) { switch (c) { case 1: break; case 2: } }\n",
       "void f(int c) { switch (c) { case 1: break; case 2: ; } }\n"},
      {"void f(int c) { if (c) goto out; out: }\n", "void f(int c) { if (c) goto out; out: ; }\n"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair[0]);
    std::string tails[2];
    for (int i = 0; i < 2; ++i) {
      TempDir dir;
      const auto result = run_instcc_on(dir, pair[i]);
      ASSERT_EQ(result.status, 0) << result.diagnostics;
      const std::vector<std::string> lines = lines_starting(result.map_text, "f( int c ) - ");
      ASSERT_EQ(lines.size(), 1u) << result.map_text;
      tails[i] = lines[0].substr(lines[0].find(" : METRICS "));
    }
    // v(G), ev(G), the unique operands and the total operands agree; the
    // `;` of the second form is an operator of its own.
    auto fields = [](const std::string& tail) {
      std::vector<std::string> words;
      std::istringstream in(tail.substr(11));
      for (std::string w; in >> w;) words.push_back(w);
      return words;
    };
    const auto with_label = fields(tails[0]);
    const auto with_statement = fields(tails[1]);
    ASSERT_EQ(with_label.size(), with_statement.size());
    for (std::size_t field : {0u, 1u, 6u, 8u}) EXPECT_EQ(with_label[field], with_statement[field]) << field;
  }
}

TEST(InstccMetrics, WithoutTheFlagTheMapHasNoMetrics) {
  TempDir dir;
  const auto result = run_instcc_on(dir, "struct S { int a; };\nint f(int a) { return a; }\n", {"-config:gcc12_c"});
  ASSERT_EQ(result.status, 0) << result.diagnostics;
  EXPECT_EQ(result.map_text.find("METRICS"), std::string::npos);
  EXPECT_EQ(result.map_text.find("#objects"), std::string::npos);
}

// Structs of the main file, of an included file and of an excluded one;
// free functions in "{file}" classes; file numbers of the map's file list.
TEST(InstccMetrics, ClassRecordsOfStructsAndFiles) {
  TempDir dir;
  // The directives name the main file as instcc's original-file argument.
  const std::string main_file = dir.file("x.c");
  const std::string source =
      "# 1 \"" + main_file + "\"\n"
      "# 1 \"skip.h\" 1\n"
      "struct Skipped { int s; };\n"
      "# 1 \"" + main_file + "\" 2\n"
      "# 1 \"inc.h\" 1\n"
      "struct H { int q; };\n"
      "static int h(int v) { return v; }\n"
      "# 2 \"" + main_file + "\" 2\n"
      "struct S {\n"
      "  int a, b;\n"
      "  struct { int c; } inner;\n"
      "  int (*fp)(void);\n"
      "  unsigned bits : 3;\n"
      "  int : 2;\n"
      "};\n"
      "union U { int i; float f; };\n"
      "int main(void) { return h(1); }\n";
  const auto result = run_instcc_on(dir, source, {"-config:gcc12_c", "-met"}, "EXCLUDE skip.h\n");
  ASSERT_EQ(result.status, 0) << result.diagnostics;
  // The file list: x.c (0), inc.h (1); skip.h has no block, and its class
  // no record, as a library's classes stay out of the map with their files.
  // "{file}/..." sorts before "{file}inc.h".
  EXPECT_EQ(objects_of(result.map_text),
            "Name: H 1 1 \nParents: \nChildren: \nMethods: 0 \nMetrics: 1 0 0 \n"
            "Name: S 0 2 \nParents: \nChildren: \nMethods: 0 \nMetrics: 4 0 0 \n"
            "Name: U 0 9 \nParents: \nChildren: \nMethods: 0 \nMetrics: 2 0 0 \n"
            "Name: {file}" + main_file + " 0 1 \nParents: \nChildren: \nMethods: 1 \nmain( void )\n0 \nMetrics: 0 0 0 \n"
            "Name: {file}inc.h 1 1 \nParents: \nChildren: \nMethods: 1 \nh( int v )\n1 \nMetrics: 0 0 0 \n");
}

TEST(InstccMetrics, HtmlPageNextToTheMap) {
  TempDir dir;
  // A struct is a class of the page.
  auto result = run_instcc_on(dir, "struct P { int x, y; };\nint f(struct P p) { return p.x; }\n",
                              {"-config:gcc12_c", "-html"}, "", "app.cwm");
  ASSERT_EQ(result.status, 0) << result.diagnostics;
  EXPECT_NE(result.map_text.find("#objects\n"), std::string::npos);
  const std::string page = TempDir::read(dir.file("app.html"));
  EXPECT_EQ(page.rfind("<HTML>\n<HEAD><TITLE>Class Browser</TITLE></HEAD>\n<BODY>\n<H1>Classes</H1>\n"
                       "<A HREF=\"#P\">P</A><BR>\n<HR>\n<A NAME=\"P\"></A>\n",
                       0),
            0u)
      << page;
  EXPECT_NE(page.find("Public data members: 2<BR>\n"), std::string::npos) << page;
  EXPECT_EQ(page.find("{file}"), std::string::npos);

  // Free functions only: the model has file entries alone, and no page is
  // written.
  TempDir plain;
  result = run_instcc_on(plain, "int f(int a) { return a; }\n", {"-config:gcc12_c", "-html"}, "", "app.cwm");
  ASSERT_EQ(result.status, 0) << result.diagnostics;
  EXPECT_NE(result.map_text.find("Name: {file}"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(plain.file("app.html")));

  // -met alone writes no page.
  TempDir met;
  result = run_instcc_on(met, "struct P { int x; };\n", {"-config:gcc12_c", "-met"}, "", "app.cwm");
  ASSERT_EQ(result.status, 0) << result.diagnostics;
  EXPECT_FALSE(std::filesystem::exists(met.file("app.html")));
}

}  // namespace
}  // namespace spanlight
