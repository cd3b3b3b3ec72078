// The rewritten text: lines kept, preprocessor lines in place, the header,
// and the function records with their names.
#include <gtest/gtest.h>

#include "cpp_node.h"
#include "frontend_test_util.h"
#include "function_name.h"
#include "parser.h"
#include "properties.h"

namespace spanlight::testing {
namespace {

TEST(Walk, TokensAndPreprocessorLinesKeepTheirLines) {
  const std::string input =
      "# 1 \"m.c\"\n"
      "int x;\n"
      "\n"
      "#pragma weak y\n"
      "int\n"
      "  y = 1\n"
      "#pragma GCC diagnostic push\n"
      "  + 2;\n"
      "# 9 \"m.c\"\n";
  const RunResult r = instrument(input);
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(body_of(r.output),
            "# 1 \"m.c\"\n"
            "int x ; \n"
            "\n"
            "#pragma weak y\n"
            "int \n"
            "y = 1 \n"
            "#pragma GCC diagnostic push\n"
            "+ 2 ; \n"
            "# 9 \"m.c\"\n");
}

TEST(Header, CFormBeforeTheFirstDefinition) {
  const RunResult r = instrument("# 1 \"m.c\"\nint x;\n");
  const std::string expected =
      "# 1 \"m.c\"\n\n"
      "extern int cov0V;\n"
      "extern int  RTIL_Decision();\n"
      "extern int  RTIL_Condition();\n"
      "extern void  RTIL_Statement();\n"
      "extern void  RTIL_Block();\n"
      "extern void  RTIL_FuncEntry();\n"
      "extern void  RTIL_FuncExit();\n"
      "extern void  RTIL_SwitchStart();\n"
      "extern void  RTIL_Case();\n"
      "extern void  RTIL_SwitchEnd();\n"
      "extern void  RTIL_MccStart();\n"
      "extern int   RTIL_MccDecision();\n"
      "extern int   RTIL_MccCondition();\n"
      "\n"
      "# 1 \"m.c\"\n"
      "int x ; ";
  EXPECT_EQ(r.output, expected);
}

// With msvc50_c settings each declaration carries the `__cdecl` word.
TEST(Header, CdeclWordWithUseCdecl) {
  const RunResult r = instrument("int x;\n", settings_for("msvc50_c"));
  EXPECT_NE(r.output.find("extern void __cdecl RTIL_Statement();\n"), std::string::npos);
  // Without a preprocessor line there is nothing to write before the header.
  EXPECT_EQ(r.output.rfind("extern int cov0V;\n", 0), 0u);
}

// For C++ the offset variable and the functions are declared inside `extern "C"` blocks with
// parameter types listed; the block closes after RTIL_ExceptionCatch and a blank line follows.
TEST(Header, CppForm) {
  RunSettings s = settings_for("msvc50_c++");
  const RunResult r = instrument("# 1 \"m.c\"\nint x;\n", s);
  EXPECT_NE(r.output.find("extern \"C\" { extern int cov0V; }\n"
                          "extern \"C\" {\n"
                          "  extern int  __cdecl RTIL_Decision(int, int);\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("  extern void __cdecl RTIL_ExceptionCatch(int);\n}\n\n"), std::string::npos);
}

// With only preprocessor lines and no declaration, no RTIL_ name is written and the output equals
// the input.
TEST(Header, NotWrittenWithoutAnyDefinition) {
  const RunResult r = instrument("# 1 \"m.c\"\n#pragma once\n");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output.find("RTIL_"), std::string::npos);
  EXPECT_EQ(r.output, "# 1 \"m.c\"\n#pragma once\n");
}

// Searches each file's records in file order and returns the first function whose full name,
// parameter list included, equals `name`, or nullptr; the pointer points into `r`.
const FunctionRecord* find_function(const RunResult& r, const std::string& name) {
  for (const FileRecords& f : r.files.files())
    for (const FunctionRecord& fn : f.functions)
      if (fn.name == name) return &fn;
  return nullptr;
}

// A name is its declarator's tokens joined by single spaces: return type, `static inline`,
// attributes and `const` are dropped, so `const char *s` gives `char * s`, and the K&R parameter
// declarations after the declarator add nothing to `kr( a , b )`.
TEST(Functions, NamesOfTheirDeclarators) {
  const RunResult r = instrument(
      "char *dup(const char *s) { return 0; }\n"
      "static inline int g(void) { return 1; }\n"
      "int kr(a, b) int a; char **b; { return a; }\n"
      "old(n) { return n; }\n"
      "void *__attribute__((malloc)) alloc(unsigned long n, int (*cmp)(const void *, const void *)) { return 0; }\n");
  ASSERT_TRUE(r.ok) << r.errors;
  std::vector<std::string> names;
  for (const FunctionRecord& fn : r.files.file(0).functions) names.push_back(fn.name);
  EXPECT_EQ(names, (std::vector<std::string>{"dup( char * s )", "g( void )", "kr( a , b )", "old( n )",
                                             "alloc( unsigned long n , int ( * cmp ) ( void * , void * ) )"}));
}

// A Microsoft calling convention in the declarator does not appear in the name.
TEST(Functions, MicrosoftCallingConventionIsDropped) {
  const RunResult r = instrument("int __stdcall f(int x, char *p) { return x; }\n", settings_for("msvc50_c"));
  ASSERT_TRUE(r.ok) << r.errors;
  ASSERT_EQ(r.files.file(0).functions.size(), 1u);
  EXPECT_EQ(r.files.file(0).functions[0].name, "f( int x , char * p )");
}

// Tokens in a row as a declarator's tree.
struct TokenTree {
  Arena arena;
  // Members are built in declaration order, so `arena` exists before the factory is given it.
  NodeFactory factory{arena};
  // Each word, punctuation included, becomes an IDENTIFIER token, and all of them become the
  // children of one `declarator` node.
  CPPGPNode* of(const std::vector<std::string>& words) {
    std::vector<CPPGPNode*> tokens;
    for (const std::string& w : words) tokens.push_back(factory.token(IDENTIFIER, w.data(), w.size(), 0));
    return factory.node(symbol_kind("declarator"), tokens.data(), tokens.size(), 0);
  }
};

// The second argument is an enclosing scope, prefixed only to an unqualified name: `f` in `N::B`
// gives `N::B::f( int )`, while `A::g` in `N` stays `A::g( )`. `::` and `operator*` are glued
// without spaces, and `__stdcall` and a leading `&` are dropped.
TEST(Functions, QualifiedNamesAndTheScopesAround) {
  TokenTree t;
  EXPECT_EQ(build_function_name(t.of({"__stdcall", "A", "::", "f", "(", "int", "x", ",", "char", "*", "p", ")"}), ""),
            "A::f( int x , char * p )");
  EXPECT_EQ(build_function_name(t.of({"f", "(", "int", ")"}), "N::B"), "N::B::f( int )");
  EXPECT_EQ(build_function_name(t.of({"A", "::", "g", "(", ")"}), "N"), "A::g( )");
  EXPECT_EQ(build_function_name(t.of({"&", "operator", "*", "(", ")"}), ""), "operator*( )");
}

TEST(Functions, RecordsLinesAndFiles) {
  const RunResult r = instrument(
      "# 1 \"m.c\"\n"
      "int f(void)\n"
      "{\n"
      "  return 1;\n"
      "}\n"
      "# 1 \"inc.h\" 1\n"
      "static int g(void) { return 2; }\n");
  ASSERT_TRUE(r.ok) << r.errors;
  ASSERT_EQ(r.files.file_count(), 2u);
  ASSERT_EQ(r.files.file(0).functions.size(), 1u);
  const FunctionRecord& f = r.files.file(0).functions[0];
  // From the line of `{` to the line of the body's last token inside the braces.
  EXPECT_EQ(f.start_line, 2);
  EXPECT_EQ(f.end_line, 3);
  // With these settings the function gets no locations: first 0, count 0.
  EXPECT_EQ(f.first_location, 0u);
  EXPECT_EQ(f.location_count, 0u);
  ASSERT_EQ(r.files.file(1).functions.size(), 1u);
  EXPECT_EQ(r.files.file(1).name, "inc.h");
  EXPECT_EQ(r.files.file(1).functions[0].start_line, 1);
}

// is_excluded_function takes the bare name, so a name with its parameter list, or a longer name
// containing `malloc`, is not excluded. An excluded definition is still recorded under its full
// name but, at function coverage, gets no entries, exits or locations.
TEST(Functions, ExcludedByTheNameBeforeTheParameters) {
  EXPECT_TRUE(is_excluded_function("malloc"));
  EXPECT_TRUE(is_excluded_function("thr_self"));
  EXPECT_FALSE(is_excluded_function("malloc( size_t n )"));
  EXPECT_FALSE(is_excluded_function("xmalloc"));
  RunSettings s = settings_for("gcc12_c");
  s.coverage_level = kFunctionBit;
  const RunResult r = instrument("void *malloc(unsigned long n) { return 0; }\n", s);
  ASSERT_TRUE(r.ok);
  const FunctionRecord* m = find_function(r, "malloc( unsigned long n )");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->entries.empty());
  EXPECT_TRUE(m->exits.empty());
  EXPECT_EQ(m->location_count, 0u);
}

}  // namespace
}  // namespace spanlight::testing
