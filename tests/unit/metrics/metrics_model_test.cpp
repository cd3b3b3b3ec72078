// The metrics model: names, the class hooks, derived numbers and the
// finalisation of a function's counts.
#include <gtest/gtest.h>

#include "metrics_model.h"
#include "metrics_text.h"

namespace spanlight {
namespace {

TEST(MetricsNames, BaseNamesLoseBlanksAndTemplateArguments) {
  const std::pair<const char*, const char*> cases[] = {
      {"B<int>", "B"},
      {"B < C < int > , D<x> >", "B"},
      {"ns :: B<int>::C<T>", "ns::B::C"},
      {" A ", "A"},
      {"X<", "X<"},  // nothing to close: left as it is
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(normalised_base_name(written), expected) << written;
}

TEST(MetricsNames, FunctionNamesQualifiedWithTheirScope) {
  struct Case {
    const char* name;
    const char* scope;
    const char* expected;
  };
  const Case cases[] = {
      {"f( int )", "C", "C::f( int )"},
      {"f( int )", "", "f( int )"},
      {"D::f( int )", "C", "D::f( int )"},                  // qualified already
      {"f( std::string s )", "C", "C::f( std::string s )"},  // "(" before "::"
      {"operator==( A::B b )", "C", "C::operator==( A::B b )"},
      {"(A::f)( int )", "C", "(A::f)( int )"},  // "(" at the very start does not count
  };
  for (const Case& c : cases) EXPECT_EQ(qualified_function_name(c.name, c.scope), c.expected) << c.name;

  EXPECT_TRUE(is_free_function("f( int )"));
  EXPECT_TRUE(is_free_function("f( std::string s )"));
  EXPECT_TRUE(is_free_function("x"));
  EXPECT_FALSE(is_free_function("C::f( int )"));
  EXPECT_FALSE(is_free_function("C::x"));
}

TEST(MetricsClasses, BasesLinkOnlyToClassesDefinedBefore) {
  MetricManager m;
  m.begin_class("B", "b.h", 3, 1, kPrivateAccess);
  m.note_base_class("B < int >");
  m.note_base_class("Unknown");
  ClassMetrics& d = m.begin_class("D", "d.h", 7, 2, kPrivateAccess);
  EXPECT_TRUE(m.pending_bases().empty());
  ClassMetrics* b = m.find_class("B", "b.h");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(d.parents.size(), 1u);
  EXPECT_EQ(d.parents.begin()->second, b);
  ASSERT_EQ(b->children.size(), 1u);
  EXPECT_EQ(b->children.begin()->second, &d);
  // The unknown base is an empty entry, which no writer prints.
  EXPECT_EQ(m.classes().count({"Unknown", ""}), 1u);
  EXPECT_EQ(m.classes().at({"Unknown", ""}), nullptr);
  EXPECT_EQ(class_records_text(m).find("Unknown"), std::string::npos);
}

TEST(MetricsClasses, DataMembersByAccess) {
  // struct S { int a, b; private: int c; }; and a class with its default.
  MetricManager m;
  m.begin_class("S", "s.c", 1, 0, kPublicAccess);
  m.count_data_member("S");
  m.count_data_member("S");
  m.set_access("S", kPrivateAccess);
  m.count_data_member("S");
  m.begin_class("K", "s.c", 5, 0, kPrivateAccess);
  m.count_data_member("K");
  m.set_access("K", kProtectedAccess);
  m.count_data_member("K");
  // Members of a class never begun count nowhere.
  m.count_data_member("Nowhere");

  const ClassMetrics& s = *m.find_class("S", "s.c");
  EXPECT_EQ(s.public_members, 2u);
  EXPECT_EQ(s.protected_members, 0u);
  EXPECT_EQ(s.private_members, 1u);
  EXPECT_EQ(s.data_members(), 3u);
  const ClassMetrics& k = *m.find_class("K", "s.c");
  EXPECT_EQ(k.private_members, 1u);
  EXPECT_EQ(k.protected_members, 1u);
  EXPECT_EQ(m.classes().at({"Nowhere", ""}), nullptr);
}

TEST(MetricsClasses, FunctionsEndInTheirClass) {
  MetricManager m;
  m.begin_class("C", "c.h", 1, 0, kPrivateAccess);
  m.start_function(0);
  m.count_operator(OperatorKind::kReturn);
  m.end_function(4, "f( int )", "C");
  m.start_function(0);
  m.end_function(5, "g( void )", "");
  // An end without a start changes nothing.
  m.end_function(6, "h( void )", "C");

  const FunctionMetrics* f = m.find_function(4);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->name, "C::f( int )");
  EXPECT_EQ(f->total_operators, 1u);
  EXPECT_EQ(m.find_function(5)->name, "g( void )");
  EXPECT_EQ(m.find_function(6), nullptr);
  const ClassMetrics& c = *m.find_class("C", "c.h");
  ASSERT_EQ(c.methods.size(), 1u);
  EXPECT_EQ(c.methods.begin()->second, f);
  EXPECT_EQ(m.current_function(), nullptr);
}

TEST(MetricsClasses, DerivedNumbers) {
  // A <- B <- C, and D derived from both A and C.
  MetricManager m;
  ClassMetrics& a = m.find_or_create_class("A", "x.h", 1);
  ClassMetrics& b = m.find_or_create_class("B", "x.h", 1);
  ClassMetrics& c = m.find_or_create_class("C", "x.h", 1);
  ClassMetrics& d = m.find_or_create_class("D", "x.h", 1);
  auto derive = [](ClassMetrics& child, ClassMetrics& parent) {
    child.add_parent(parent);
    parent.add_child(child);
  };
  derive(b, a);
  derive(c, b);
  derive(d, a);
  derive(d, c);
  EXPECT_EQ(a.depth(), 0u);
  EXPECT_EQ(a.height(), 3u);
  EXPECT_EQ(a.number_of_children(), 3u);  // B, C, D, D counted once
  EXPECT_EQ(c.number_of_children(), 1u);
  EXPECT_EQ(d.depth(), 3u);
  EXPECT_EQ(d.height(), 0u);

  // A damaged map can make a cycle; the numbers stay finite.
  derive(a, d);
  EXPECT_LE(a.depth(), 4u);
  EXPECT_EQ(b.number_of_children(), 3u);  // C, D, A
}

TEST(MetricsFunctions, FinalisedOnce) {
  FunctionMetrics f = FunctionMetrics::counting(0);
  f.count_operator(OperatorKind::kAssign);
  f.count_operator(OperatorKind::kAdd);
  f.count_operand("a");
  f.count_operand("b");
  f.count_operand("b");
  f.finalise();
  EXPECT_EQ(f.unique_operators, 2u);
  EXPECT_EQ(f.unique_operands, 2u);
  EXPECT_DOUBLE_EQ(f.volume, 10.0);
  EXPECT_DOUBLE_EQ(f.level, 4.0 / 6.0);
  EXPECT_DOUBLE_EQ(f.effort, 15.0);
  EXPECT_FALSE(f.operator_kinds);
  EXPECT_FALSE(f.operand_spellings);
  // Counting after the finalisation no longer changes the unique counts,
  // and finalising again changes nothing.
  f.count_operand("c");
  f.finalise();
  EXPECT_EQ(f.unique_operands, 2u);
  EXPECT_DOUBLE_EQ(f.volume, 10.0);

  // Values as a map gave them stay as they are.
  FunctionMetrics read;
  read.effort = 1234.57;
  read.unique_operators = 5;
  read.total_operands = 15;
  read.finalise();
  EXPECT_DOUBLE_EQ(read.effort, 1234.57);
  EXPECT_DOUBLE_EQ(read.volume, 0.0);
}

}  // namespace
}  // namespace spanlight
