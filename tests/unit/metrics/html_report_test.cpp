// The HTML class page: the whole page of a three-class chain, the column
// mask, a model of file entries only, source paths with backslashes, and a
// file that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "html_report.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

using testing::TempDir;

// A <- B <- C in shape.h; B has one method; a file entry and an empty
// entry, which the page leaves out.
class Chain : public ::testing::Test {
 protected:
  // Each class takes its parents from the bases noted since the previous begin_class, and only
  // from classes already begun. So A is B's parent, B is C's parent, and D gets none.
  void SetUp() override {
    // The two numbers are the line and the file number. The page prints neither, only the path.
    ClassMetrics& a = model_.begin_class("A", "shape.h", 3, 1, kPrivateAccess);
    a.protected_members = 1;
    model_.note_base_class("A");
    ClassMetrics& b = model_.begin_class("B", "shape.h", 10, 1, kPrivateAccess);
    b.public_members = 1;
    b.private_members = 2;
    model_.note_base_class("B");
    model_.begin_class("C", "shape.h", 20, 1, kPrivateAccess);
    // No class "Unknown" has been begun, so D gets no parent. The entry is left empty, and the
    // page shows no section or index link for it.
    model_.note_base_class("Unknown");  // an empty entry
    model_.begin_class("D", "shape.h", 30, 1, kPrivateAccess);

    FunctionMetrics f;
    f.cyclomatic = 3;
    f.extended_cyclomatic = 4;
    // The page prints Effort and Volume with two decimals, so these become 1234.57 and 98.70.
    f.effort = 1234.5678;
    f.volume = 98.7;
    f.level = 0.08;
    f.unique_operators = 5;
    f.unique_operands = 7;
    f.total_operators = 12;
    f.total_operands = 15;
    f.name = "B::f(int)";
    // B is the only class with a method, so only B's section carries a metric table.
    b.add_method(model_.add_function(f));
    FunctionMetrics main_function;
    main_function.name = "main( void )";
    // The "{file}" entry holds the free function. The page leaves out both the entry and its
    // method.
    model_.find_or_create_class("{file}shape.cpp", "{file}shape.cpp", 1).add_method(model_.add_function(main_function));
  }

  // gtest builds a new fixture for each test, so every test starts from this same model.
  MetricManager model_;
};

// Number of children counts all descendants, while Children lists only direct ones. A shows 2 (B
// and C) but links only B. Height is the longest path down: A's is 2 through B to C.
const char kChainPage[] =
    "<HTML>\n"
    "<HEAD><TITLE>Class Browser</TITLE></HEAD>\n"
    "<BODY>\n"
    "<H1>Classes</H1>\n"
    "<A HREF=\"#A\">A</A><BR>\n"
    "<A HREF=\"#B\">B</A><BR>\n"
    "<A HREF=\"#C\">C</A><BR>\n"
    "<A HREF=\"#D\">D</A><BR>\n"
    "<HR>\n"
    "<A NAME=\"A\"></A>\n"
    "<H2>A</H2>Source: <A HREF=\"file:///shape.h\" target=\"view_source\">shape.h</A><BR>\n"
    "Depth: 0<BR>Height: 2<BR>Number of children: 2<BR>Public data members: 0<BR>\n"
    "Protected data members: 1<BR>\n"
    "Private data members: 0<BR>\n"
    "<H3>Children</H3><UL>\n"
    "<A HREF=\"#B\">B</A><BR>\n"
    "</UL>\n"
    "<HR>\n"
    "<A NAME=\"B\"></A>\n"
    "<H2>B</H2>Source: <A HREF=\"file:///shape.h\" target=\"view_source\">shape.h</A><BR>\n"
    "Depth: 1<BR>Height: 1<BR>Number of children: 1<BR>Public data members: 1<BR>\n"
    "Protected data members: 0<BR>\n"
    "Private data members: 2<BR>\n"
    "<H3>Parents</H3><UL>\n"
    "<A HREF=\"#A\">A</A><BR>\n"
    "</UL>\n"
    "<H3>Children</H3><UL>\n"
    "<A HREF=\"#C\">C</A><BR>\n"
    "</UL>\n"
    "<TABLE BORDER CELLPADDING=2>\n"
    "<TH WIDTH=500>Method</TH><TH WIDTH=30>v(G)</TH><TH WIDTH=30>ev(G)</TH><TH WIDTH=75>Effort</TH>"
    "<TH WIDTH=60>Volume</TH><TH WIDTH=50>Level</TH><TH WIDTH=30>mu1</TH><TH WIDTH=30>mu2</TH>"
    "<TH WIDTH=30>N1</TH><TH WIDTH=30>N2</TH><TR>\n"
    "<TD WIDTH=500>B::f(int)</TD>\n"
    "<TD WIDTH=30 ALIGN=RIGHT>3</TD>\n"
    "<TD WIDTH=30 ALIGN=RIGHT>4</TD>\n"
    "<TD WIDTH=75 ALIGN=RIGHT>1234.57</TD>\n"
    "<TD WIDTH=60 ALIGN=RIGHT>98.70</TD>\n"
    "<TD WIDTH=50 ALIGN=RIGHT>0.08</TD>\n"
    "<TD WIDTH=30 ALIGN=RIGHT>5</TD>\n"
    "<TD WIDTH=30 ALIGN=RIGHT>7</TD>\n"
    "<TD WIDTH=30 ALIGN=RIGHT>12</TD>\n"
    "<TD WIDTH=30 ALIGN=RIGHT>15</TD>\n"
    "</TABLE>\n"
    "<HR>\n"
    "<A NAME=\"C\"></A>\n"
    "<H2>C</H2>Source: <A HREF=\"file:///shape.h\" target=\"view_source\">shape.h</A><BR>\n"
    "Depth: 2<BR>Height: 0<BR>Number of children: 0<BR>Public data members: 0<BR>\n"
    "Protected data members: 0<BR>\n"
    "Private data members: 0<BR>\n"
    "<H3>Parents</H3><UL>\n"
    "<A HREF=\"#B\">B</A><BR>\n"
    "</UL>\n"
    "<HR>\n"
    "<A NAME=\"D\"></A>\n"
    "<H2>D</H2>Source: <A HREF=\"file:///shape.h\" target=\"view_source\">shape.h</A><BR>\n"
    "Depth: 0<BR>Height: 0<BR>Number of children: 0<BR>Public data members: 0<BR>\n"
    "Protected data members: 0<BR>\n"
    "Private data members: 0<BR>\n"
    "<HR>\n"
    "</BODY>\n"
    "</HTML>\n";

TEST_F(Chain, WholePageToAFile) {
  TempDir dir;
  const std::string path = dir.file("classes.html");
  // A written page returns 0.
  ASSERT_EQ(HtmlClassReport(model_).write_to_file(path), 0);
  EXPECT_EQ(TempDir::read(path), kChainPage);
}

TEST_F(Chain, ColumnMaskSelectsTheMetricColumns) {
  std::ostringstream page;
  // Bits pick the nine metric columns in table order, v(G) first. 0x1 is v(G) and 0x100, bit 8, is
  // the ninth column, N2. The Method column always stays.
  HtmlClassReport(model_).write_to_stream(page, 0x1 | 0x100);  // v(G) and N2
  const std::string text = page.str();
  // The header and the row hold only the selected columns, in table order.
  EXPECT_NE(text.find("<TH WIDTH=500>Method</TH><TH WIDTH=30>v(G)</TH><TH WIDTH=30>N2</TH><TR>\n"
                      "<TD WIDTH=500>B::f(int)</TD>\n"
                      "<TD WIDTH=30 ALIGN=RIGHT>3</TD>\n"
                      "<TD WIDTH=30 ALIGN=RIGHT>15</TD>\n"
                      "</TABLE>\n"),
            std::string::npos)
      << text;
}

TEST_F(Chain, AFileThatCannotBeOpened) {
  TempDir dir;
  // The directory does not exist, so opening fails and the call returns -1.
  EXPECT_EQ(HtmlClassReport(model_).write_to_file(dir.file("no-such-dir/classes.html")), -1);
}

TEST(HtmlReport, FileEntriesOnlyWriteNoFile) {
  MetricManager model;
  FunctionMetrics f;
  f.name = "main( void )";
  model.find_or_create_class("{file}prog.c", "{file}prog.c", 1).add_method(model.add_function(f));
  // Asking for a class that was never begun leaves an empty entry, which the page also skips.
  model.class_named("Unknown");  // an empty entry
  TempDir dir;
  const std::string path = dir.file("classes.html");
  // No class is left to show, so the call returns -2 and creates no file at all.
  EXPECT_EQ(HtmlClassReport(model).write_to_file(path), -2);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HtmlReport, SourcePathsAndQualifiedNames) {
  MetricManager model;
  // The name as a map written with doubled backslashes carries it.
  model.begin_class("Outer::Inner", "c:\\\\src\\\\shape.h", 7, 0, kPrivateAccess);
  model.begin_class("Plain", "/home/me/src/plain.h", 1, 0, kPublicAccess);
  std::ostringstream page;
  HtmlClassReport(model).write_to_stream(page);
  const std::string text = page.str();
  // A qualified name is used unchanged as both the anchor and the link text.
  EXPECT_NE(text.find("<A HREF=\"#Outer::Inner\">Outer::Inner</A><BR>\n"), std::string::npos) << text;
  // The link turns the drive colon into "|" and the backslashes into slashes. The visible text
  // keeps the path's own backslashes.
  EXPECT_NE(text.find("<A NAME=\"Outer::Inner\"></A>\n<H2>Outer::Inner</H2>Source: "
                      "<A HREF=\"file:///c|/src/shape.h\" target=\"view_source\">c:\\src\\shape.h</A><BR>\n"),
            std::string::npos)
      << text;
  // The link prefix "///" goes before the path as it is, so an absolute POSIX path gives four
  // slashes.
  EXPECT_NE(text.find("<A HREF=\"file:////home/me/src/plain.h\" target=\"view_source\">/home/me/src/plain.h</A>"),
            std::string::npos)
      << text;
  // Only the first colon becomes "|". Later colons stay.
  EXPECT_EQ(HtmlClassReport::link_of("a:b:c"), "///a|b:c");
}

TEST(HtmlReport, PageNamedAfterTheMap) {
  // The last extension is replaced by ".html". A name without one gets ".html" appended.
  EXPECT_EQ(html_report_path("build/x.cwm"), "build/x.html");
  EXPECT_EQ(html_report_path("x"), "x.html");
  // Only the dot after the last slash counts, so "dir.d" and "x.y" keep theirs.
  EXPECT_EQ(html_report_path("dir.d/x.y.cwm"), "dir.d/x.y.html");
}

}  // namespace
}  // namespace spanlight
