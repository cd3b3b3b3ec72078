// The grammar over C as gcc 12 and glibc write it, the type-name feedback,
// the parse error report and input that is not C at all.
#include <gtest/gtest.h>

#include <stdexcept>

#include "frontend_test_util.h"
#include "parser.h"

namespace spanlight::testing {
namespace {

// Each snippet runs through the whole front end under gcc12_c. The run must succeed and leave
// stderr empty, so even a warning fails the case. The snippets cover attributes, asm labels,
// designated initialisers, statement expressions, computed goto, case ranges, K&R definitions,
// nested functions and asm goto.
TEST(Grammar, AcceptsTheGnuDialect) {
  const char* cases[] = {
      "typedef unsigned long size_t; extern void *malloc (size_t __size) __attribute__ ((__nothrow__ , __leaf__))"
      " __attribute__ ((__malloc__)) ;",
      "extern int fscanf (int *__restrict __stream, const char *__restrict __format, ...)"
      " __asm__ (\"\" \"__isoc99_fscanf\") __attribute__((warn_unused_result));",
      "__extension__ typedef long long int __quad_t; __extension__ typedef struct { long a; } x_t;",
      "typedef __builtin_va_list va; _Bool b; _Complex double c; __int128 i; _Float128 f; long double d;",
      "struct s { int n; char data[]; } __attribute__((packed)); struct t { int : 3; int x : 2; };",
      "enum e { A, B = A + 1, C, }; int a[] = { [0] = 1, [2 ... 3] = 2, }; struct p { int x, y; } q = { .y = 1, x: 2 };",
      "_Static_assert(sizeof(int) == 4, \"int\"); static __thread int t; _Thread_local int u; _Alignas(16) char buf[16];",
      "int f(int n) { int a[n]; __auto_type k = n; __typeof__(k) j = k; return a[0] + j + __alignof__(double); }",
      "int g(int x) { return ({ int y = x; y * 2; }) + (int){3} + __builtin_offsetof(struct s, data[2]); }",
      "int h(int x) { static void *t[] = { &&l1 }; goto *t[0]; l1: switch (x) { case 1 ... 3: "
      "__attribute__((fallthrough)); default: break; } return x; }",
      "void k(void) { __asm__ __volatile__ (\"\" : \"=r\" (k) : [in] \"r\" (0) : \"memory\"); __asm__ (\"\" ::: \"cc\"); }",
      "int m(double v, ...) { __builtin_va_list ap; int r = __builtin_va_arg(ap, int); "
      "return r + _Generic(v, int: 1, default: 2) + __builtin_types_compatible_p(int, long); }",
      "typedef int v4 __attribute__ ((__vector_size__ (16))); v4 z = (v4){1, 2, 3, 4};",
      "int n(void) { for (int i = 0; i < 3; i++) ; int late = 1; __label__ out; out: return late; }",
      "int kr(a, b) int a; char *b; { return a + *b; }",
      "int *(*fp)(int, char *), (*arr[3])(void); void (*signal(int sig, void (*h)(int)))(int);",
      "int w(int a) { return a <? 3; }",
      "int a1, __attribute__((unused)) b1; _Atomic(int) at; _Atomic int at2; typeof(int[3]) arr3;",
      "int outer(int n) { int sq(int x) { return x * x; } return sq(n); }",
      "int f6(int x) { asm goto (\"\" :::: out); return x; out: return 0; }",
      "void f4(int n, int a[static 3], int b[const n]); unsigned __int128 u128;",
      "void f7(int k) { switch (k) { case 1: f7(1); default: } if (k) goto end; k++; end: }",
      "typedef float v4sf __attribute__((vector_size(16))); typedef int v4si __attribute__((vector_size(16)));"
      " v4sf f8(v4si v) { return __builtin_convertvector(v, v4sf) + __builtin_foo(int, 2); }",
      "void (__attribute__((noreturn)) *handler)(int); struct cb { int (__attribute__((unused)) *f)(void); };",
  };
  // The one-argument instrument uses settings_for("gcc12_c").
  for (const char* text : cases) {
    const RunResult r = instrument(text);
    EXPECT_TRUE(r.ok) << text << "\n" << r.errors;
    EXPECT_EQ(r.errors, "") << text;
  }
}

// Each older configuration switches on its own keywords, so every snippet is expected to parse
// under the configuration paired with it.
TEST(Grammar, ClassicConfigurations) {
  struct Case {
    const char* configuration;
    const char* text;
  } cases[] = {
      {"ansi_c", "int f(int a) { return a ? a : -a; }"},
      {"gcc272_c", "__inline__ static int f(void) { return __alignof__(int); }"},
      {"msvc50_c", "__declspec(dllexport) int __stdcall f(int a) { __try { a++; } __finally { a--; } return a; }"},
      {"msvc50_c", "void (__cdecl *handler)(int); __int64 big; void g(void) { __asm mov eax, 1\n}"},
      {"sc_c_42", "int f(int * _Restrict p) { asm(\"nop\"); return *p; }"},
  };
  for (const Case& c : cases) {
    const RunResult r = instrument(c.text, settings_for(c.configuration));
    EXPECT_TRUE(r.ok) << c.configuration << ": " << c.text << "\n" << r.errors;
  }
}

// Type names reach the lexer through the scopes. A variable, parameter or member named T hides the
// type, and an inner typedef of T holds only within its block.
TEST(TypeNames, TypedefsFeedTheLexerAndScopesHideThem) {
  const char* good[] = {
      "typedef int T; T x; void f(void) { int T = 1; T++; }",
      "typedef int T; void g(int T) { T = 2; }",
      "typedef int T; struct s { T T; }; int h(struct s *p) { return p->T; }",
      "typedef int T; void f(void) { { typedef char T; T c; } T i; }",
      "typedef int T; int u = sizeof(T), v = (T)3;",
  };
  for (const char* text : good) EXPECT_TRUE(instrument(text).ok) << text;
  // A type name ends with its block.
  EXPECT_FALSE(instrument("void f(void) { typedef int U; } U y;").ok);
}

// The report names the file and line from the marker, then repeats the line with a caret under its
// last character. The text.size() - 1 blanks put the caret under the stray closing brace. ok,
// finished before the error, is written out; nothing after the error is.
TEST(ParseError, ReportsTheBlockAndKeepsEarlierDefinitions) {
  const RunResult r = instrument("# 1 \"bad.c\"\nint ok(void) { return 1; }\nint broken(void) { return 1; } }\nint after;\n");
  EXPECT_FALSE(r.ok);
  const std::string text = "int broken(void) { return 1; } }";
  EXPECT_EQ(r.errors, "\nParse Error :\n\"bad.c\":2\n" + text + "\n" + std::string(text.size() - 1, ' ') + "^\n");
  EXPECT_NE(r.output.find("int ok ( void ) { return 1 ; }"), std::string::npos);
  EXPECT_EQ(r.output.find("after"), std::string::npos);
}

// Input that ends inside a definition is no error: the run succeeds with an empty stderr. The
// unfinished function is left out of the output, while the earlier declaration is kept.
TEST(ParseError, AtTheVeryEndDropsTheUnfinishedDefinitionQuietly) {
  const RunResult r = instrument("int a;\nint f(void) { return 1;\n");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.errors, "");
  EXPECT_NE(r.output.find("int a ;"), std::string::npos);
  EXPECT_EQ(r.output.find("return"), std::string::npos);
}

// The recovery inside an expression keeps every token it discarded, in
// their order, so that the rewritten file still holds the whole input.
TEST(ParseError, InsideAnExpressionTheParseGoesOnAndKeepsEveryToken) {
  const char* cases[] = {
      "int f(void) { return 2 + ; }",
      "int f(int v) { v = __builtin_unknown(int *, 3) + 1; return v; }",
      "int f(int v) { foo bar; return v; }",
      "int f(int v) { v = 1 2 3; return v ? v : 0; }",
      "int f(int v) { if (v = ) return (v +) * ; return v; }",
      "int f(int v) { g(v, , int, (char) ); return v; }",
  };
  // The output separates tokens with blanks and newlines, so both sides are stripped of these
  // before they are compared.
  const auto without_blanks = [](const std::string& text) {
    std::string kept;
    for (char c : text)
      if (c != ' ' && c != '\n') kept += c;
    return kept;
  };
  for (const char* text : cases) {
    // The trailing definition checks that parsing resumes after the broken one, and that its
    // tokens come out too.
    const std::string input = std::string(text) + "\nint after(void) { return 3; }\n";
    const RunResult r = instrument(input);
    EXPECT_TRUE(r.ok) << text << "\n" << r.errors;
    // body_of cuts the header first, so the comparison sees only the rewritten tokens.
    EXPECT_EQ(without_blanks(body_of(r.output)), without_blanks(input)) << text;
  }
}

TEST(BadInput, NeverACrashOrAHang) {
  struct Case {
    std::string name;
    std::string text;
    bool ok;
  };
  std::string garbage;
  // 7919 is odd and so shares no factor with 256. Each run of 256 steps therefore produces every
  // byte value once, in a fixed order, and the test repeats exactly.
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
  // Apart from the garbage, each input must parse. The long lines and the 10,000 parentheses probe
  // very long constants, long token runs and deep nesting.
  const Case cases[] = {
      {"empty file", "", true},
      {"only directives", "# 0 \"x.c\"\n# 1 \"a.h\" 1 3 4\n#pragma once\n", true},
      {"binary garbage", garbage, false},
      // The quote is dropped with a warning; the rest is C again.
      {"unterminated string", "char *s = \"abc;\nint x;\n", true},
      {"unterminated character", "int c = 'a;\nint x;\n", true},
      {"1 MB line", "int a[] = {" + std::string(1 << 20, '1') + "};\n", true},
      {"1 MB line of tokens", [] {
         std::string s = "int b[] = {";
         for (int i = 0; i < 250000; ++i) s += "1, ";
         return s + "1};\n";
       }(),
       true},
      {"10,000 nested parentheses", "int x = " + std::string(10000, '(') + "1" + std::string(10000, ')') + ";\n", true},
      {"definition cut off", "int f(int a) { if (a) { return", true},
  };
  for (const Case& c : cases) {
    const RunResult r = instrument(c.text);
    EXPECT_EQ(r.ok, c.ok) << c.name;
    // Only a failing run is checked for the report; the other cases check only the result.
    if (!c.ok) {
      EXPECT_NE(r.errors.find("Parse Error"), std::string::npos) << c.name;
    }
  }
}

// 150 declarations carry the count past 100, where a progress line is expected. Its format
// (carriage return, widths 7 and 6, the name padded and cut to 37) is matched byte for byte.
TEST(Statistics, ProgressLinesWhileReading) {
  std::string text = "# 1 \"m.c\"\n";
  for (int i = 0; i < 150; ++i) text += "int v" + std::to_string(i) + ";\n";
  RunSettings s = settings_for("gcc12_c");
  s.statistics = true;
  const RunResult r = instrument(text, s);
  EXPECT_TRUE(r.ok);
  char expected[128];
  std::snprintf(expected, sizeof expected, "\rLines parsed: %7d Current: %6d \"%-37.37s\"", 100, 100, "m.c");
  EXPECT_NE(r.errors.find(expected), std::string::npos) << r.errors;
  // The "Lines generated" report first blanks the row with 79 spaces after a carriage return.
  std::snprintf(expected, sizeof expected, "\r%79s\rLines generated: %7d", " ", 100);
  EXPECT_NE(r.errors.find(expected), std::string::npos);
  // 151 lines are read: the marker line plus the 150 declarations.
  EXPECT_EQ(r.lines, 151u);
}


// The walks find grammar symbols by name: a name the grammar does not have
// stops them instead of matching nothing.
TEST(Grammar, SymbolsAreFoundByNameOrNotAtAll) {
  // A known name gives a non-negative kind, and two different names give different kinds. An
  // unknown name throws logic_error.
  EXPECT_GE(symbol_kind("selection_statement"), 0);
  EXPECT_NE(symbol_kind("selection_statement"), symbol_kind("iteration_statement"));
  EXPECT_THROW(symbol_kind("selection_statements"), std::logic_error);
}

}  // namespace
}  // namespace spanlight::testing
