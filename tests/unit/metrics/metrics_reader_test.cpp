// Metrics read back from module maps: the record errors, method lookup,
// merging maps into the application's model, and write -> read -> write.
#include <gtest/gtest.h>

#include <sstream>

#include "map_reader.h"
#include "map_writer.h"
#include "metrics_rewrite.h"
#include "metrics_test_util.h"
#include "metrics_text.h"
#include "support/filterman.h"

namespace spanlight {
namespace {

using testing::TempDir;

TEST(MetricsTail, WrittenWithTwoDecimals) {
  FunctionMetrics m;
  m.cyclomatic = 3;
  m.extended_cyclomatic = 4;
  m.effort = 1234.5678;
  m.volume = 98.7;
  m.level = 0.08;
  m.unique_operators = 5;
  m.unique_operands = 7;
  m.total_operators = 12;
  m.total_operands = 15;
  const std::string tail = metrics_tail(m);
  EXPECT_EQ(tail, " : METRICS 3 4 1234.57 98.70 0.08 5 7 12 15  +");
  const auto back = read_metrics_tail(tail);
  ASSERT_TRUE(back);
  EXPECT_DOUBLE_EQ(back->level, 0.08);
  EXPECT_EQ(back->total_operands, 15u);
  EXPECT_EQ(metrics_tail(*back), tail);
}

// A map of calc.c with the include files b.h and c.h: add in file 0 and
// helper in file 1 carry tails, plain has none.
ModuleMap three_file_map(const std::string& objects) {
  ModuleMap map;
  map.module_name = "calc.c";
  map.includes = {"b.h", "c.h"};
  auto& files = map.files.files();
  files.resize(3);
  files[0].name = "calc.c";
  files[1].name = "b.h";
  files[2].name = "c.h";
  FunctionRecord add;
  add.name = "add( int a , int b )";
  add.metrics_tail = " : METRICS 3 4 1234.57 98.70 0.08 5 7 12 15  +";
  files[0].functions.push_back(add);
  FunctionRecord plain;
  plain.name = "plain( void )";
  files[0].functions.push_back(plain);
  FunctionRecord helper;
  helper.name = "B::helper( void )";
  helper.metrics_tail = " : METRICS 1 1 0.00 0.00 0.00 0 0 0 0  +";
  files[1].functions.push_back(helper);
  map.objects = objects;
  return map;
}

const std::string kGood = "Name: G 0 2 \nParents: \nChildren: \nMethods: 0 \nMetrics: 0 0 0 \n";
const std::string kAfter = "Name: H 0 5 \nParents: \nChildren: \nMethods: 0 \nMetrics: 0 0 0 \n";

TEST(MetricsRecords, AnErrorEndsTheRecordsOfItsMap) {
  struct Case {
    const char* record;
    const char* detail;
  };
  const Case cases[] = {
      {"Name: X 0 1 \nChildren: \nMethods: 0 \nMetrics: 0 0 0 \n", "Parents: section"},  // no "Parents:" line
      {"Class: X 0 1 \n", ""},
      {"Name:\n", "No class name"},
      {"Name: X\n", "No file number"},
      {"Name: X 0\n", "No line number"},
      {"Name: X 0 1 \nParents: \nMethods: 0 \n", "Children: section"},
      {"Name: X 0 1 \nParents: \nChildren: \nMetrics: 0 0 0 \n", "Methods: section"},
      {"Name: X 0 1 \nParents: \nChildren: \nMethods: 0 \nName: Y 0 1 \n", "Metrics: section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    MetricManager m;
    read_map_metrics(three_file_map(kGood + c.record + kAfter), m);
    EXPECT_NE(m.find_class("G", "calc.c"), nullptr);
    const ClassMetrics* error = m.find_class(class_record_error(c.detail), "calc.c");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line_number, 1u);
    EXPECT_EQ(m.find_class("H", "calc.c"), nullptr);
  }
  EXPECT_EQ(class_record_error("Parents: section"),
            "MMP FILE ERROR!!!                                              (Parents: section)");
}

TEST(MetricsRecords, UnknownFileNumbersAndMethodsNotInTheMap) {
  const std::string objects =
      "Name: B 1 12 \nParents: A 1 Z 9 dangling\nChildren: \nMethods: 3 \n"
      "B::helper( void )\n1 \n"
      "missing( void )\n0 \n"
      "add( int a , int b )\n2 \n"  // in the map, but in file 0
      "Metrics: 1 0 2 \n"
      "Name: K 7 4 \nParents: \nChildren: \nMethods: 1 \nadd(  int a ,  int b )\n0 \nMetrics: 2 2 2 \n";
  MetricManager m;
  read_map_metrics(three_file_map(objects), m);
  // Functions with a tail, in line order; plain( void ) has none.
  ASSERT_EQ(m.functions().size(), 2u);
  EXPECT_EQ(m.find_function(0)->name, "add( int a , int b )");
  EXPECT_EQ(m.find_function(1)->file_number, 1u);

  const ClassMetrics* b = m.find_class("B", "b.h");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->line_number, 12u);
  ASSERT_EQ(b->methods.size(), 1u);
  EXPECT_EQ(b->methods.begin()->second, m.find_function(1));
  ASSERT_EQ(b->parents.size(), 2u);  // A in b.h, Z in no file of the map
  EXPECT_NE(b->parents.count({"A", "b.h"}), 0u);
  EXPECT_NE(b->parents.count({"Z", "Unknown_Filename"}), 0u);
  EXPECT_EQ(m.find_class("A", "b.h")->line_number, 1u);
  EXPECT_EQ(b->private_members, 2u);

  // File 7 of a map with three files; the method name matches word by word
  // only as the map wrote it, blanks and all.
  const ClassMetrics* k = m.find_class("K", "Unknown_Filename");
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->methods.empty());
  EXPECT_EQ(k->public_members, 2u);
}

TEST(MetricsRecords, MapsMergeIntoTheApplication) {
  // b.h's class B in two modules: methods add up, the data members are the
  // last record's, the line the first one's; a class met only as a parent
  // keeps its counts.
  const std::string first =
      "Name: B 1 12 \nParents: A 1 \nChildren: \nMethods: 1 \nadd( int a , int b )\n0 \nMetrics: 1 1 1 \n"
      "Name: A 1 3 \nParents: \nChildren: B 1 \nMethods: 0 \nMetrics: 4 0 0 \n";
  const std::string second =
      "Name: B 1 40 \nParents: A 1 \nChildren: \nMethods: 1 \nadd( int a , int b )\n0 \nMetrics: 3 0 0 \n";
  MetricManager application;
  add_map_metrics(three_file_map(first), application);
  ModuleMap other = three_file_map(second);
  other.module_name = "other.c";
  add_map_metrics(other, application);

  const ClassMetrics* b = application.find_class("B", "b.h");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->line_number, 12u);
  EXPECT_EQ(b->public_members, 3u);
  EXPECT_EQ(b->private_members, 0u);
  ASSERT_EQ(b->methods.size(), 2u);
  EXPECT_EQ(b->parents.size(), 1u);
  const ClassMetrics* a = application.find_class("A", "b.h");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->line_number, 1u);  // first met as B's parent
  EXPECT_EQ(a->public_members, 4u);
  EXPECT_EQ(a->children.size(), 1u);  // B, linked once
  EXPECT_EQ(application.functions().size(), 4u);  // add and B::helper of each map
}

// Reads `text` as a map, takes its metrics into a model, and writes the map
// again with tails and class records from that model alone.
std::string read_and_write_again(const std::string& text) {
  ModuleMap map;
  std::istringstream in(text);
  std::ostringstream diagnostics;
  MapReader(diagnostics).read(in, map);
  EXPECT_EQ(diagnostics.str(), "");
  return testing::written_from_metrics(map);
}

TEST(MetricsRecords, InstccMapWrittenReadAndWrittenAgain) {
  TempDir dir;
  const std::string main_file = dir.file("x.c");
  const std::string source =
      "# 1 \"" + main_file + "\"\n"
      "# 1 \"skip.h\" 1\n"
      "struct Skipped { int s; };\n"
      "static int hidden(int v) { return v * 2; }\n"
      "# 1 \"" + main_file + "\" 2\n"
      "# 1 \"inc.h\" 1\n"
      "struct H { int q; char r[4]; };\n"
      "static int h(int v) { if (v > 0 && v < 9) return v; return -v; }\n"
      "# 2 \"" + main_file + "\" 2\n"
      "union U { int i; float f; };\n"
      "int main(int argc, char **argv) {\n"
      "  int n = 0;\n"
      "  for (; argc > 0; argc--) switch (argv[argc - 1][0]) { case 'a': n += h(argc); break; default: n--; }\n"
      "  return n ? hidden(n) : 0;\n"
      "}\n";
  const auto written = testing::run_instcc_on(dir, source, {"-config:gcc12_c", "-met"}, "EXCLUDE skip.h\n");
  ASSERT_EQ(written.status, 0) << written.diagnostics;
  ASSERT_NE(written.map_text.find("Name: H 1 "), std::string::npos) << written.map_text;
  ASSERT_EQ(written.map_text.find("Name: Skipped"), std::string::npos) << written.map_text;
  EXPECT_EQ(read_and_write_again(written.map_text), written.map_text);
}

TEST(MetricsRecords, ClassGraphWrittenReadAndWrittenAgain) {
  MetricManager model;
  ModuleMap map;
  map.module_name = "shapes.cpp";
  map.offset_variable = "cov0123abc";
  map.language = "C++";
  auto& files = map.files.files();
  files.resize(2);
  files[0].name = "shapes.cpp";
  files[1].name = "shape.h";
  ClassMetrics& base = model.begin_class("Base", "shape.h", 3, 1, kPrivateAccess);
  base.protected_members = 2;
  model.note_base_class("Base");
  ClassMetrics& circle = model.begin_class("Circle", "shape.h", 20, 1, kPrivateAccess);
  circle.private_members = 1;
  model.note_base_class("Base");
  model.begin_class("Square", "shape.h", 30, 1, kPrivateAccess);
  const char* names[] = {"Circle::area( void )", "Circle::Circle( double r )", "main( void )"};
  for (std::uint32_t i = 0; i < 3; ++i) {
    model.start_function(i < 2 ? 1 : 0);
    model.count_operator(OperatorKind::kReturn);
    model.count_operand("r");
    model.count_decision(i, i + 1);
    model.end_function(i, names[i], i < 2 ? "Circle" : "");
    FunctionMetrics& f = *model.find_function(i);
    f.finalise();
    FunctionRecord record;
    record.name = f.name;
    record.metrics_tail = metrics_tail(f);
    files[i < 2 ? 1 : 0].functions.push_back(record);
  }
  map.includes = {"shape.h"};
  map.objects = class_records_text(model);
  const std::string text = module_map_text(map, Filter(""));
  EXPECT_NE(text.find("Name: Base 1 3 \nParents: \nChildren: Circle 1 Square 1 \nMethods: 0 \nMetrics: 0 2 0 \n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Methods: 2 \nCircle::area( void )\n1 \nCircle::Circle( double r )\n1 \n"), std::string::npos)
      << text;
  // Base's record names Circle and Square as children before their own
  // records come: they are created then, with line 1, and keep it.
  std::string expected = text;
  expected.replace(expected.find("Name: Circle 1 20 "), 18, "Name: Circle 1 1 ");
  expected.replace(expected.find("Name: Square 1 30 "), 18, "Name: Square 1 1 ");
  const std::string again = read_and_write_again(text);
  EXPECT_EQ(again, expected);
  EXPECT_EQ(read_and_write_again(again), again);
}

}  // namespace
}  // namespace spanlight
