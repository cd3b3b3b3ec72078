// The first C++ constructs under gcc12_c++: classes with access labels and
// base classes, member functions in and out of their class, constructor
// namespaces, linkage blocks, references, new/delete,
// this, bool literals and the named casts; and the function names the map
// gets for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "html_report.h"
#include "instcc_in_process.h"
#include "map_reader.h"
#include "module_map.h"

namespace spanlight::testing {
namespace {

struct Instcc {
  int status;
  std::string map;
  std::string diagnostics;
  bool compiles;  // g++ -std=c++98 accepts the instrumented text
  std::string instrumented;
};

Instcc run(const std::string& source, const std::string& configuration, std::vector<std::string> options = {}) {
  TempDir dir;
  const auto [status, diagnostics] = instcc_in_process(dir, source, configuration, options);
  const std::string command = "g++ -std=c++98 -fsyntax-only -x c++ " + dir.file("s.inst.cpp") + " 2>/dev/null";
  const bool compiles = status == 0 && std::system(command.c_str()) == 0;
  return {status, TempDir::read(dir.file("s.cwm")), diagnostics, compiles,
          status == 0 ? TempDir::read(dir.file("s.inst.cpp")) : std::string()};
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


// What a C++98 program of today uses: class templates with members in and
// out of their class, member templates, the `typename` and `template`
// disambiguators, operators, conversions, exceptions with function try
// blocks and exception specifications, namespaces with `using` and aliases,
// member pointers, declaring conditions and functional casts. Each
// instruments at -mcc, keeps g++'s acceptance, and names its functions.
TEST(CxxGrammar, TemplatesExceptionsAndOperatorsCompileAfterwards) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"template <class T, int N = 4> class Stack {\n"
       "public:\n"
       "  typedef T value_type;\n"
       "  Stack() : size_(0) {}\n"
       "  explicit Stack(const T& first) : size_(0) { push(first); }\n"
       "  ~Stack() {}\n"
       "  void push(const T& v);\n"
       "  template <class U> U as() const { return U(items_[0]); }\n"
       "  T& operator[](int i) { return items_[i]; }\n"
       "  operator bool() const { return size_ != 0; }\n"
       "private:\n"
       "  T items_[N];\n"
       "  int size_;\n"
       "};\n"
       "template <class T, int N> void Stack<T, N>::push(const T& v) { if (size_ < N && !(v != v)) items_[size_++] = v; }\n"
       "template <class A> struct Rebind { template <class B> struct other { typedef B type; }; };\n"
       "template <class A> typename Rebind<A>::template other<int>::type pick(A a) { return a ? 1 : 0; }\n"
       "template <> int pick<char>(char) { return 2; }\n"
       "template int pick<long>(long);\n"
       "int use() { Stack<int> s(3); s.push(4); Stack<int>::value_type v = s[0];\n"
       "  Stack<int>* p = &s; return (s ? v : pick(1)) + pick<short>(2) + s.as<long>() + p->as<int>(); }\n",
       {"Stack::Stack( )", "Stack::Stack( T & first )", "Stack::~Stack( )", "Stack::as( )",
        "Stack::operator[]( int i )", "Stack::operator bool( )", "Stack<T,N>::push( T & v )", "pick( A a )",
        "pick<char>( char )", "use( )"}},
      {"struct Err { int code; Err(int c) : code(c) {} };\n"
       "int risky(int k) throw (Err) { if (k > 2) throw Err(k); return k; }\n"
       "int guarded(int k) try { return risky(k); } catch (const Err& e) { return -e.code; }\n"
       "int handle(int k) {\n"
       "  try { return risky(k); }\n"
       "  catch (Err& e) { switch (e.code) { case 3: return 0; default: break; } }\n"
       "  catch (...) { throw; }\n"
       "  return 1;\n"
       "}\n",
       {"Err::Err( int c )", "risky( int k ) throw ( Err )", "guarded( int k )", "handle( int k )"}},
      {"namespace geo { struct P { int x; P(int v) : x(v) {} P operator-(const P& o) const { return P(x - o.x); } }; }\n"
       "namespace g = geo;\n"
       "using geo::P;\n"
       "typedef int P::*Member;\n"
       "int diff(const g::P& a) {\n"
       "  Member m = &P::x;\n"
       "  P d = a - P(1);\n"
       "  if (int y = d.*m) return y;\n"
       "  return (P(2).x + int(3)) * static_cast<int>(sizeof(P));\n"
       "}\n",
       {"geo::P::P( int v )", "geo::P::operator-( P & o )", "diff( g :: P & a )"}},
      // A member function's body sees the types its class declares further
      // down, and a member defined outside its class sees them in its
      // parameters; `string::size_type` goes through a typedef of a class.
      {"template <class T> class Pool {\n"
       "public:\n"
       "  int take() { Block* b = new Block; b->next = 0; Item* i = b->items; return i ? 1 : 0; }\n"
       "private:\n"
       "  struct Item { T value; };\n"
       "  struct Block { Item items[4]; Block* next; };\n"
       "  typedef Block* BlockPtr;\n"
       "  void give(Block* b);\n"
       "};\n"
       "template <class T> void Pool<T>::give(Block* b) { BlockPtr p = b; delete p; }\n"
       "template <class C> class basic_str { public: typedef unsigned size_type; };\n"
       "typedef basic_str<char> str;\n"
       "int count(const char* s) { for (str::size_type i = 0; ; ++i) if (!s[i]) return i; }\n",
       {"Pool::take( )", "Pool<T>::give( Block * b )", "count( char * s )"}},
      // Where `(` opens a functional cast and where a declarator: `bool(*this)`
      // after `return`, `holder<int> impl(...)`, `operator A::T ()`; a typedef
      // of a member typedef still names its class.
      {"struct W { typedef int* value_type; };\n"
       "template <int N> struct Sel;\n"
       "template <> struct Sel<4> { typedef W writer; };\n"
       "typedef Sel<4>::writer Writer;\n"
       "namespace impl { template <class T> struct holder { holder(T* p, void (*d)(T*)) : p_(p) { d(0); }\n"
       "  T* release() { return p_; } T* p_; }; void drop(int*) {} }\n"
       "struct Attr { typedef void (*unspecified_bool_type)(Attr***); operator unspecified_bool_type() const;\n"
       "  bool operator==(const Attr& o) const { return bool(*this) == bool(o); } };\n"
       "Attr::operator Attr::unspecified_bool_type() const { return 0; }\n"
       "int take(int* q) {\n"
       "  Writer::value_type v = q;\n"
       "  using impl::holder;\n"
       "  holder<int> impl(v, impl::drop);\n"
       "  return impl.release() != 0;\n"
       "}\n",
       {"impl::holder::holder( T * p , void ( * d ) ( T * ) )", "impl::holder::release( )", "impl::drop( int * )",
        "Attr::operator==( Attr & o )", "Attr::operator Attr::unspecified_bool_type( )", "take( int * q )"}},
      // A member named like a class template after `&`; labels before a
      // declaration, which C++ counts as a statement.
      {"template <class T> class set {};\n"
       "template <int N> struct bits { bits<N>& set() { return *this; } int n; };\n"
       "int pick(char c, double d) {\n"
       "  switch (c) {\n"
       "  case 'a':\n"
       "  case 'A':\n"
       "    const char* name[2];\n"
       "    name[0] = \"a\";\n"
       "    return name[0][0] + 2 * int(d);\n"
       "  default:\n"
       "    return 0;\n"
       "  }\n"
       "}\n",
       {"bits::set( )", "pick( char c , double d )"}},
      // Template arguments in parentheses hold any token: a type trait, a
      // member function's `const`.
      {"template <bool B> struct E { int v; };\n"
       "struct P { int x; };\n"
       "E<(__is_pod(P))> e;\n"
       "E<__is_pod(P)> f;\n"
       "int g() { return sizeof(E<(__is_pod(P) && sizeof(int (P::*)() const) > 1)>); }\n",
       {"g( )"}},
  };
  for (const Case& c : cases) {
    const Instcc r = run(c.text, "gcc12_c++", {"-mcc", "-sc"});
    ASSERT_EQ(r.status, 0) << c.text << r.diagnostics;
    EXPECT_EQ(function_names(r.map), c.names) << c.text;
    EXPECT_TRUE(r.compiles) << c.text << r.instrumented;
  }
}

// The probes of C++: a constructor's entry inside its braces after the
// member initializers, the catch probe first in the handler's body, the
// C++ header of prototypes.
TEST(CxxGrammar, ProbesStandWhereCxxAllowsThem) {
  const Instcc r = run(
      "struct A { int v; A(int x) : v(x) {} };\n"
      "int f(int k) { try { return k; } catch (int e) { return e; } }\n",
      "gcc12_c++", {"-fc", "-dc"});
  ASSERT_EQ(r.status, 0) << r.diagnostics;
  EXPECT_TRUE(r.compiles) << r.instrumented;
  EXPECT_NE(r.instrumented.find("A ( int x ) : v ( x ) {  RTIL_FuncEntry(cov0V+0); }"), std::string::npos)
      << r.instrumented;
  EXPECT_NE(r.instrumented.find("catch ( int e ) { RTIL_ExceptionCatch(cov0V+4); { RTIL_FuncExit(cov0V+5); return e ; }"),
            std::string::npos)
      << r.instrumented;
  EXPECT_NE(r.instrumented.find("extern \"C\" { extern int cov0V; }\n"
                                "extern \"C\" {\n"
                                "  extern int   RTIL_Decision(int, int);\n"),
            std::string::npos)
      << r.instrumented;
  EXPECT_NE(r.instrumented.find("  extern void  RTIL_ExceptionCatch(int);\n}\n"), std::string::npos);
}

// A construct of a later standard fails with the parse error block.
TEST(CxxGrammar, LaterStandardsFailWithTheParseErrorBlock) {
  ::testing::internal::CaptureStderr();
  const Instcc r = run("enum class Color { red };\n", "gcc12_c++");
  const std::string error = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(error.substr(0, 16), "\nParse Error :\n\"");
  EXPECT_EQ(error.substr(error.find("\":")), "\":1\nenum class\n         ^\n");
}

// The records of classes: qualified names, parents through template
// arguments, access labels, data members, methods defined in and out of
// their class, free functions of the file and of namespaces; and the HTML
// page's derived numbers.
TEST(CxxGrammar, ClassRecordsFollowTheClasses) {
  TempDir dir;
  const std::string source =
      "namespace shapes {\n"
      "template <class T> class Base { public: virtual ~Base() {} virtual T area() const = 0; protected: T scale_; };\n"
      "class Shape : public Base<int> {\n"
      "public:\n"
      "  int area() const;\n"
      "  int sides;\n"
      "protected:\n"
      "  int id_, kind_;\n"
      "private:\n"
      "  bool hidden_;\n"
      "};\n"
      "class Square : public Shape { public: Square(int s) : side(s) {} int area() const { return side * side; } private: int side; };\n"
      "}\n"
      "int shapes::Shape::area() const { return 0; }\n"
      "class Unknown;\n"
      "struct Orphan : Unknown { int a; };\n"
      "int free_fn(int a) { return a; }\n"
      "namespace util { int helper() { return 1; } }\n";
  const std::vector<std::string> arguments{
      "instcc", "-config:gcc12_c++", "-html", dir.write("s.cpp", source), dir.write("s.ii", "# 1 \"s.cpp\"\n" + source),
      dir.file("s.inst.cpp"), dir.file("s.cwm"), dir.file("no-filter"), "cov0V"};
  std::ostringstream diagnostics;
  RunEnvironment environment;
  environment.diagnostics = &diagnostics;
  environment.install_memory_handler = false;
  ASSERT_EQ(run_instcc(arguments, front_end_parse(), environment), 0) << diagnostics.str();
  const std::string map = TempDir::read(dir.file("s.cwm"));
  const std::string objects = map.substr(map.find("#objects\n"));
  EXPECT_EQ(objects,
            "#objects\n"
            "Name: Orphan 1 16 \nParents: \nChildren: \nMethods: 0 \nMetrics: 1 0 0 \n"
            "Name: shapes::Base 1 2 \nParents: \nChildren: shapes::Shape 1 \nMethods: 1 \n"
            "shapes::Base::~Base( )\n1 \nMetrics: 0 1 0 \n"
            "Name: shapes::Shape 1 3 \nParents: shapes::Base 1 \nChildren: shapes::Square 1 \nMethods: 1 \n"
            "shapes::Shape::area( )\n1 \nMetrics: 1 2 1 \n"
            "Name: shapes::Square 1 12 \nParents: shapes::Shape 1 \nChildren: \nMethods: 2 \n"
            "shapes::Square::Square( int s )\n1 \nshapes::Square::area( )\n1 \nMetrics: 0 0 1 \n"
            "Name: {file}s.cpp 1 1 \nParents: \nChildren: \nMethods: 2 \nfree_fn( int a )\n1 \n"
            "util::helper( )\n1 \nMetrics: 0 0 0 \n");
  const std::string page = TempDir::read(html_report_path(dir.file("s.cwm")));
  EXPECT_NE(page.find("<H2>shapes::Base</H2>"), std::string::npos);
  EXPECT_NE(page.find("Depth: 0<BR>Height: 2<BR>Number of children: 2<BR>Public data members: 0<BR>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("Depth: 2<BR>Height: 0<BR>Number of children: 0<BR>Public data members: 0<BR>"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("{file}"), std::string::npos);
}

// Operator names keep their `-` when the map is read back.
TEST(CxxGrammar, OperatorNamesSurviveTheMapReader) {
  const Instcc r = run("struct V { int x; V operator-(const V& o) const { V r; r.x = x - o.x; return r; }\n"
                       "  V& operator-=(int d) { x -= d; return *this; } V operator--(int) { return *this; } };\n",
                       "gcc12_c++", {"-met"});
  ASSERT_EQ(r.status, 0) << r.diagnostics;
  std::istringstream in(r.map);
  std::ostringstream diagnostics;
  ModuleMap map;
  MapReader(diagnostics).read(in, map, false);
  std::vector<std::string> names;
  for (std::size_t f = 0; f < map.files.file_count(); ++f)
    for (const FunctionRecord& fn : map.files.file(f).functions) names.push_back(fn.name);
  EXPECT_EQ(names, (std::vector<std::string>{"V::operator-( V & o )", "V::operator-=( int d )", "V::operator--( int )"}))
      << diagnostics.str();
}

}  // namespace
}  // namespace spanlight::testing
