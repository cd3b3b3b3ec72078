// The first C++ constructs under gcc12_c++: classes with access labels and
// base classes, member functions in and out of their class, constructor
// namespaces, linkage blocks, references, new/delete,
// this, bool literals and the named casts; and the function names the map
// gets for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "instcc_run.h"
#include "front_end_parse.h"
#include "temp_dir.h"

namespace spanlight::testing {
namespace {

struct Instcc {
  int status;
  std::string map;
  std::string diagnostics;
  bool compiles;  // g++ -std=c++98 accepts the instrumented text
};

Instcc run(const std::string& source, const std::string& configuration) {
  TempDir dir;
  const std::vector<std::string> arguments{
      "instcc", "-config:" + configuration, dir.write("s.cpp", source), dir.write("s.ii", source),
      dir.file("s.inst.cpp"), dir.file("s.cwm"), dir.file("no-filter"), "cov0V"};
  std::ostringstream diagnostics;
  RunEnvironment environment;
  environment.diagnostics = &diagnostics;
  environment.install_memory_handler = false;
  const int status = run_instcc(
      arguments, front_end_parse(), environment);
  const std::string command = "g++ -std=c++98 -fsyntax-only -x c++ " + dir.file("s.inst.cpp") + " 2>/dev/null";
  const bool compiles = status == 0 && std::system(command.c_str()) == 0;
  return {status, TempDir::read(dir.file("s.cwm")), diagnostics.str(), compiles};
}

// The names of the `#functions` section, in map order.
std::vector<std::string> function_names(const std::string& map) {
  std::vector<std::string> names;
  const std::size_t start = map.find("#functions\n");
  if (start == std::string::npos) return names;
  std::istringstream lines(map.substr(start + 11));
  std::string line;
  while (std::getline(lines, line) && !line.empty() && line[0] != '#')
    names.push_back(line.substr(0, line.find(" - ")));
  return names;
}

TEST(CxxGrammar, ClassesNamespacesAndExpressionsCompileAfterwards) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"struct B { int z; };\n"
       "namespace N {\n"
       "class A : public B {\n"
       "public:\n"
       "  int get() { return v; }\n"
       "  virtual int twice(int &r);\n"
       "  int v;\n"
       "private:\n"
       "  bool ok;\n"
       "};\n"
       "int A::twice(int &r) { A *p = new A(); int *q = new int[r]; delete p; delete [] q;\n"
       "  return static_cast<int>(r) + (this ? 1 : 0) + (ok == false); }\n"
       "}\n",
       {"N::A::get( )", "A::twice( int & r )"}},
      {"extern \"C\" { int puts(const char *); }\n"
       "extern \"C\" int abs(int);\n"
       "namespace { int hidden(int a) { return a ? 1 : 0; } }\n"
       "namespace { int other(void) { return true; } }\n"
       "int main() { return hidden(abs(-1)) + other(); }\n",
       {"__UniqueNamespace__0::hidden( int a )", "__UniqueNamespace__1::other( void )", "main( )"}},
      {"namespace O { namespace I { struct S { protected: int f(int &x) { return x = reinterpret_cast<long>(&x) != 0; } }; } }\n",
       {"O::I::S::f( int & x )"}},
  };
  for (const Case& c : cases) {
    const Instcc r = run(c.text, "gcc12_c++");
    ASSERT_EQ(r.status, 0) << c.text << r.diagnostics;
    EXPECT_EQ(function_names(r.map), c.names) << c.text;
    EXPECT_TRUE(r.compiles) << c.text;
  }
}

// The same words stay C where the language is C.
TEST(CxxGrammar, CKeepsItsReading) {
  const char* not_c[] = {
      "extern \"C\" int f(void);",
      "int g(int &r) { return r; }",
      "struct A { int v; }; struct C : A { int w; };",
  };
  for (const char* text : not_c) EXPECT_NE(run(text, "gcc12_c").status, 0) << text;
  // `class`, `this` and `new` are ordinary identifiers in C.
  const Instcc c = run("int class, this; int new(int *new) { return class + this + *new; }", "gcc12_c");
  EXPECT_EQ(c.status, 0) << c.diagnostics;
  EXPECT_EQ(function_names(c.map), (std::vector<std::string>{"new( int * new )"}));
}

}  // namespace
}  // namespace spanlight::testing
