// Metrics carried by module maps: function-line tails, class records and
// their errors, classes shared by several maps, and the report's metric
// columns and object view.
#include <gtest/gtest.h>

#include <sstream>

#include "master_map.h"
#include "metrics_records.h"
#include "report_printer.h"
#include "report_test_util.h"
#include "results_loader.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

using testing::calc_map;
using testing::CvrWriter;
using testing::master_map;

// Each case pairs a tail, as it follows a function line of the map, with the nine values expected.
// Values are read by position: cyclomatic, extended cyclomatic, effort, volume, level, unique
// operators, unique operands, total operators, total operands.
TEST(MetricsTail, ValuesByPosition) {
  struct Case {
    const char* tail;
    FunctionMetrics expected;
  };
  // The third case shows that tabs separate values as well as spaces. It also shows that 12.99
  // read into the integer unique-operator count yields 12, and that values past the ninth (7 and
  // 8) are dropped. The last case has the keyword alone, so every value keeps its default.
  const Case cases[] = {
      {" : METRICS 3 4 1234.57 98.70 0.08 5 7 12 15  +", {3, 4, 1234.57, 98.70, 0.08, 5, 7, 12, 15}},
      // Fewer values: the rest keep 0 (1 for the complexities).
      {" : METRICS 9 +", {9, 1, 0, 0, 0, 0, 0, 0, 0}},
      {" : METRICS\t2\t2\t1.5\t2.5\t0.25\t12.99\t1\t1\t1 7 8 +", {2, 2, 1.5, 2.5, 0.25, 12, 1, 1, 1}},
      {" : METRICS +", {1, 1, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Labels any failing expectation with the tail being read, so one failure among the cases can
    // be told apart.
    SCOPED_TRACE(c.tail);
    const auto m = read_metrics_tail(c.tail);
    // ASSERT rather than EXPECT, because the lines that follow dereference the result.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cyclomatic, c.expected.cyclomatic);
    EXPECT_EQ(m->extended_cyclomatic, c.expected.extended_cyclomatic);
    // The three floating-point values are compared with EXPECT_DOUBLE_EQ, because 1234.57 and
    // similar decimals are not exact in binary.
    EXPECT_DOUBLE_EQ(m->effort, c.expected.effort);
    EXPECT_DOUBLE_EQ(m->volume, c.expected.volume);
    EXPECT_DOUBLE_EQ(m->level, c.expected.level);
    EXPECT_EQ(m->unique_operators, c.expected.unique_operators);
    EXPECT_EQ(m->unique_operands, c.expected.unique_operands);
    EXPECT_EQ(m->total_operators, c.expected.total_operators);
    EXPECT_EQ(m->total_operands, c.expected.total_operands);
  }
  // A tail without the METRICS keyword, or with another word in its place, yields no metrics at
  // all rather than zeros.
  EXPECT_FALSE(read_metrics_tail(" : 12"));
  EXPECT_FALSE(read_metrics_tail(" : NOMETRICS 1 2 +"));
}

// With an empty detail the message stands alone. With a detail, the message is padded with spaces
// and the detail follows in parentheses. The result also serves as the name of the error class in
// the record tests below.
TEST(ClassRecordError, MessageAndDetail) {
  EXPECT_EQ(class_record_error(""), "MMP FILE ERROR!!!");
  EXPECT_EQ(class_record_error("No class name"),
            "MMP FILE ERROR!!!                                              (No class name)");
}

// calc.c with metrics tails on add and classify, an include file b.h, and
// the class records after the last file block.
std::string metrics_map(const std::string& objects, const std::string& name = "calc.c") {
  // Starts from the shared calc.c map at condition/decision level with CRC text "0000abcd" and no
  // condition tables. Only the module name changes between callers.
  std::string map = calc_map("cdc", "0000abcd", "", name);
  // Appends a metrics tail to one function line found by its exact text. If the text is missing,
  // find returns npos and replace throws std::out_of_range, so the strings below must match
  // calc_map's lines exactly.
  auto tail = [&map](const std::string& line, const std::string& metrics) {
    map.replace(map.find(line), line.size(), line + " : METRICS " + metrics + " +");
  };
  // add gets the same nine values as the first MetricsTail case, so the report columns below can
  // be checked against them.
  tail("add( int a , int b ) - 3 0 5 4 5 : 0 3 : 6", "3 4 1234.57 98.70 0.08 5 7 12 15 ");
  tail("classify( int v ) - 8 5 10 14 15 : 5 8 : 15", "2 3 10.00 20.50 0.50 4 6 8 10 ");
  // 10 is the length of "#includes\n". Listing b.h after it makes b.h file number 1 of the map,
  // with calc.c as file 0. The class records refer to files by these numbers.
  map.replace(map.find("#includes\n"), 10, "#includes\nb.h\n");
  // An empty include-file block closes the file blocks, so the class records follow the last one
  // as the reader expects.
  return map + "#includefile\n#functions\n#objects\n" + objects;
}

// Each record has the form "Name: class file line", then parents and children as name-file pairs,
// then a method count with a signature line and a file-number line per method, then "Metrics:"
// with public, protected and private member counts. B's "1 0 2" gives 1 public and 2 private. K's
// parent names file 9 and ends with a word that has no number.
constexpr const char* kObjects =
    "Name: B 1 12 \n"
    "Parents: A 1 \n"
    "Children: \n"
    "Methods: 1 \n"
    "add( int a , int b )\n"
    "0 \n"
    "Metrics: 1 0 2 \n"
    "Name: A 1 3 \n"
    "Parents: \n"
    "Children: B 1 \n"
    "Methods: 0 \n"
    "Metrics: 0 1 0 \n"
    "Name: {file}calc.c 0 1 \n"
    "Parents: \n"
    "Children: \n"
    "Methods: 3 \n"
    "classify( int v )\n"
    "0 \n"
    "missing( void )\n"
    "0 \n"
    "empty( void )\n"
    "1 \n"
    "Metrics: 0 0 0 \n"
    "Name: K 7 4 \n"
    "Parents: Unknown 9 lonely\n"
    "Children: \n"
    "Methods: 0 \n"
    "Metrics: 2 2 2 \n";

class Metrics : public ::testing::Test {
 protected:
  // The map and the results header share stamp 5. totals(7, 0, 1, 1) enters add, and totals(4, 1,
  // 1, 1) records one outcome of add's decision, which gives the 1-of-7 branch figure the reports
  // below show.
  void load(const std::vector<testing::MapModule>& modules) {
    const std::string mmp = dir_.write("app.mmp", master_map(5, modules));
    const std::string cvr =
        dir_.write("app.cvr", CvrWriter().header(mmp, 5).totals(7, 0, 1, 1).totals(4, 1, 1, 1).bytes());
    // Prints everything the model reported while loading, so a failed load shows its cause.
    ASSERT_EQ(load_results(model_, cvr, ""), 0) << diagnostics_.str();
  }
  // Classes are keyed by name and file name together, so "B" in b.h and "B" in another file would
  // be two nodes.
  const ClassNode* find(const std::string& name, const std::string& file) {
    return model_.application()->find_class(name, file);
  }
  // Looks only in calc.c. Tests that load other modules must use find_module themselves.
  Function* function(const std::string& name) {
    return model_.application()->find_module("calc.c")->find_function(name);
  }
  // Builds an argument vector as a command line would: the program name, the options split on
  // whitespace, then the application name. The parse must ask for a run.
  std::string report(const std::string& options, int level) {
    ReportSettings settings;
    std::vector<std::string> args{"spreport"};
    std::istringstream in(options);
    for (std::string w; in >> w;) args.push_back(w);
    args.push_back("app");
    std::ostringstream err;
    EXPECT_TRUE(parse_command_line(args, settings, err).run);
    std::ostringstream out;
    ReportPrinter(settings, level, out, err).print_body(model_.application());
    // Error text comes first, so notices such as the missing-metrics line appear above the body in
    // the expected strings.
    return err.str() + out.str();
  }

  testing::TempDir dir_;
  std::ostringstream diagnostics_;
  // Declared after diagnostics_ because it is built with a reference to it, and members are
  // initialized in declaration order.
  ResultsModel model_{diagnostics_};
};

TEST_F(Metrics, ClassRecordsLinkMethods) {
  load({{"calc.cwm", 17, metrics_map(kObjects)}});
  EXPECT_EQ(diagnostics_.str(), "");
  const Application& app = *model_.application();
  // Unknown is created only as K's parent, yet it counts as a class of its own.
  ASSERT_EQ(app.classes.size(), 5u);  // B, A, {file}calc.c, K, Unknown

  const ClassNode* b = find("B", "b.h");
  const ClassNode* a = find("A", "b.h");
  ASSERT_TRUE(b && a);
  EXPECT_EQ(b->line, 12);
  EXPECT_EQ(a->line, 1);  // first met as B's parent
  // find returns const pointers, while the parent and child lists hold non-const ones, hence the
  // cast for the comparison.
  EXPECT_EQ(b->parents, std::vector<ClassNode*>{const_cast<ClassNode*>(a)});
  EXPECT_EQ(a->children, std::vector<ClassNode*>{const_cast<ClassNode*>(b)});
  EXPECT_EQ(b->methods, std::vector<Function*>{function("add( int a , int b )")});
  EXPECT_EQ(b->public_members, 1u);
  EXPECT_EQ(b->private_members, 2u);
  EXPECT_EQ(a->protected_members, 1u);

  // missing( void ) is not in the map; empty( void ) is, but not in file 1.
  const ClassNode* file = find("{file}calc.c", "calc.c");
  ASSERT_TRUE(file);
  // Only classify links. missing( void ) has no function in the map, and empty( void ) carries
  // file number 1 (b.h) while this record is for file 0.
  EXPECT_EQ(file->methods, std::vector<Function*>{function("classify( int v )")});
  EXPECT_EQ(function("add( int a , int b )")->class_name, "B");
  // Linking a method to a class sets kClassInformation on that function and on the application. An
  // unlinked function stays without it.
  EXPECT_TRUE(function("add( int a , int b )")->data_flags & kClassInformation);
  EXPECT_FALSE(function("empty( void )")->data_flags & kClassInformation);
  EXPECT_TRUE(app.data_flags & kClassInformation);

  // A file number that is no index of the file list; a dangling last word.
  const ClassNode* k = find("K", "Unknown_Filename");
  ASSERT_TRUE(k);
  // Only one parent is read. File number 9 is past the two-entry file list, so its file becomes
  // "Unknown_Filename". The trailing "lonely" without a number adds nothing.
  EXPECT_EQ(k->parents.size(), 1u);
  EXPECT_EQ(k->parents[0]->name, "Unknown");
  EXPECT_EQ(k->parents[0]->file_name, "Unknown_Filename");

  const FunctionMetrics& m = *function("add( int a , int b )")->metrics;
  EXPECT_EQ(m.total_operands, 15u);
  EXPECT_DOUBLE_EQ(m.level, 0.08);
  // empty( void ) had no METRICS tail in its function line, so its metrics stay empty.
  EXPECT_FALSE(function("empty( void )")->metrics);
}

// Each case puts a broken record between two good ones. Reading keeps G, adds one class named by
// the error with the case's detail as the last class, and never reaches H.
TEST_F(Metrics, ARecordThatDoesNotReadEndsTheRecords) {
  const std::string good = "Name: G 0 2 \nParents: \nChildren: \nMethods: 0 \nMetrics: 0 0 0 \n";
  const std::string after = "Name: H 0 5 \nParents: \nChildren: \nMethods: 0 \nMetrics: 0 0 0 \n";
  // A first line other than "Name:" gives the bare message with no detail. In the last case the
  // method count of 2 makes the reader take the following lines, those of H, as method lines, so
  // the next header it sees is not "Metrics:".
  const std::pair<std::string, std::string> cases[] = {
      {"Class: X 0 1 \n", ""},
      {"Name:\n", "No class name"},
      {"Name: X\n", "No file number"},
      {"Name: X 0\n", "No line number"},
      {"Name: X 0 1 \nChildren: \n", "Parents: section"},
      {"Name: X 0 1 \nParents: \nMethods: 0 \n", "Children: section"},
      {"Name: X 0 1 \nParents: \nChildren: \nMetrics: 0 0 0 \n", "Methods: section"},
      {"Name: X 0 1 \nParents: \nChildren: \nMethods: 0 \nName: Y 0 1 \n", "Metrics: section"},
      // Method lines take whatever lines follow.
      {"Name: X 0 1 \nParents: \nChildren: \nMethods: 2 \nx\n", "Metrics: section"},
  };
  for (const auto& [record, detail] : cases) {
    SCOPED_TRACE(record);
    // A fresh application each time, so classes from the previous case cannot satisfy the lookups.
    model_.create_application("app");
    MasterMapEntry entry(17);
    ModuleMap map;
    map.module_name = "calc.c";
    map.objects = good + record + after;
    // The file list holds only calc.c, so both G and the error class land in calc.c. The empty
    // method table links no methods.
    read_class_records(*map.objects, map_file_names(map), MethodTable(), model_);
    const Application& app = *model_.application();
    EXPECT_NE(find("G", "calc.c"), nullptr);
    EXPECT_NE(find(class_record_error(detail), "calc.c"), nullptr);
    EXPECT_EQ(find("H", "calc.c"), nullptr);
    EXPECT_EQ(app.classes.back()->name, class_record_error(detail));
  }
  // A map without files puts the error class in an empty file name.
  model_.create_application("app");
  // The input does not begin with "Name:", so the message has no detail. With no file names the
  // error class gets the empty file name.
  read_class_records("Parents:\n", {}, MethodTable(), model_);
  EXPECT_NE(find("MMP FILE ERROR!!!", ""), nullptr);
}

TEST_F(Metrics, ClassesOfSeveralMapsAccumulate) {
  // b.h's class B in two modules: methods add up, members are the last
  // record's, the line stays the first one's.
  const std::string first = "Name: B 1 12 \nParents: \nChildren: \nMethods: 1 \nadd( int a , int b )\n0 \nMetrics: 1 1 1 \n";
  const std::string second = "Name: B 1 40 \nParents: \nChildren: \nMethods: 1 \nadd( int a , int b )\n0 \nMetrics: 3 0 0 \n";
  // Both modules list b.h as file 1, so both records name the same class B in b.h.
  load({{"calc.cwm", 17, metrics_map(first)}, {"other.cwm", 17, metrics_map(second, "other.c")}});
  const ClassNode* b = find("B", "b.h");
  ASSERT_TRUE(b);
  EXPECT_EQ(model_.application()->classes.size(), 1u);
  // 12 is from the first record. The second record's 40 does not replace it, while its member
  // counts 3 0 0 do.
  EXPECT_EQ(b->line, 12);
  EXPECT_EQ(b->public_members, 3u);
  EXPECT_EQ(b->private_members, 0u);
  ASSERT_EQ(b->methods.size(), 2u);
  // Methods are appended in load order, so other.c's add follows calc.c's.
  EXPECT_EQ(b->methods[1], model_.application()->find_module("other.c")->find_function("add( int a , int b )"));
}

TEST_F(Metrics, MetricColumnsAndTheObjectView) {
  load({{"calc.cwm", 17, metrics_map(kObjects)}});
  // The header line stands before each module with functions; functions
  // with class information get one cell per requested metric.
  EXPECT_EQ(report("-func -topnds -vol -cyclo", 4),
            "app.cvr                14.29    \n"
            "                                     TOT OPRNDS    VOLUME    CYCLO COM \n"
            "   calc.c                 14.29    \n"
            "      add( int a , int b )   50.00      15           98.70      3         \n"
            "      classify( int v )       0.00      10           20.50      2         \n"
            "      empty( void )           0.00    \n");
  // Classes in place of modules; all nine metrics; no header with
  // uncovered-only.
  EXPECT_EQ(report("-objview -func -stats -uncov", 4),
            "app.cvr                14.29    \n"
            "   B                      50.00    \n"
            "      add( int a , int b )   50.00      5           7           12          15           98.70   "
            "     0.08      1234.57     3           4         \n"
            "   A                       0.00    \n"
            "   {file}calc.c            0.00    \n"
            "      classify( int v )       0.00      4           6           8           10           20.50   "
            "     0.50       10.00      2           3         \n"
            "   K                       0.00    \n"
            "   Unknown                 0.00    \n");
  // Sorting by a metric turns its column on and leaves classes in place.
  EXPECT_EQ(report("-objview -fc -line -sort cyclo -order a -level", 1),
            "app.cvr                33.33    \n"
            "                                        LEVEL    CYCLO COM \n"
            "   B                     100.00    \n"
            "      add( int a , int b )  H    0.08      3         \n"
            "   A                       0.00    \n"
            "                                        LEVEL    CYCLO COM \n"
            "   {file}calc.c            0.00    \n"
            "      classify( int v )     -    0.50      2         \n"
            "   K                       0.00    \n"
            "   Unknown                 0.00    \n");
}

TEST_F(Metrics, WithoutClassRecordsThereAreNoMetricColumns) {
  // calc_map without tails or records gives no class information. The notice comes from the error
  // stream, which report puts first.
  load({{"calc.cwm", 17, calc_map()}});
  EXPECT_EQ(report("-mod -stats", 4),
            "Application was not instrumented for metric info.\n"
            "app.cvr                14.29    \n"
            "   calc.c                 14.29    \n");
}

}  // namespace
}  // namespace spanlight
