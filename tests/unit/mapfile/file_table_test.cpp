/*
 * Tests FileTable, which maps a line of the preprocessed input, counted from 0, to a file index
 * and a 1-based line of that file by following line directives, and files records under the file a
 * line maps to. Each directive rules from its input line on, and lines are counted on from it;
 * each name spelling keeps the index it first got.
 */
#include <gtest/gtest.h>

#include "module_map.h"

namespace spanlight {
namespace {

TEST(FileTableTest, EmptyTableHasNoPosition) {
  FileTable table;
  // With no file at all every line maps to file -1, line -1.
  EXPECT_EQ(table.position_of(0).file, -1);
  EXPECT_EQ(table.position_of(0).line, -1);
  EXPECT_EQ(table.position_of(100).line, -1);
  // Records of a table without any file go to a file 0 made on demand.
  table.records_at(3).statements.push_back({1, 2});
  ASSERT_EQ(table.file_count(), 1u);
  EXPECT_EQ(table.file(0).statements.size(), 1u);
}

TEST(FileTableTest, OriginalIsFileZeroFromLineOne) {
  FileTable table;
  table.register_original("a.c");
  ASSERT_EQ(table.file_count(), 1u);
  EXPECT_EQ(table.file(0).name, "a.c");
  // Without directives input line n is line n + 1 of the original: 9 gives 10.
  EXPECT_EQ(table.position_of(0).file, 0);
  EXPECT_EQ(table.position_of(0).line, 1);
  EXPECT_EQ(table.position_of(9).line, 10);
}

TEST(FileTableTest, DirectivesMapInputLinesToFileLines) {
  FileTable table;
  table.register_original("a.c");
  // # 1 "a.c" at input line 0: the next line, 1, is line 1 of a.c.
  EXPECT_EQ(table.add_directive(1, "a.c", 1), 0);
  // A new name takes the next index, and a known name returns its old one, as a.c and b.h do
  // below.
  EXPECT_EQ(table.add_directive(3, "/usr/include/stdio.h", 1), 1);
  EXPECT_EQ(table.add_directive(10, "b.h", 5), 2);
  EXPECT_EQ(table.add_directive(20, "a.c", 3), 0);
  EXPECT_EQ(table.add_directive(25, "b.h", 40), 2);
  EXPECT_EQ(table.add_directive(27, "./a.c", 4), 3);  // another spelling, another file

  struct Case {
    unsigned input;
    int file;
    int line;
  };
  const Case cases[] = {{0, 0, 1},  {1, 0, 1},   {2, 0, 2},   {3, 1, 1},  {9, 1, 7},
                        {10, 2, 5}, {19, 2, 14}, {20, 0, 3},  {24, 0, 7}, {25, 2, 40},
                        {26, 2, 41}, {27, 3, 4}, {1000, 3, 977}};
  for (const Case& c : cases) {
    const FilePosition p = table.position_of(c.input);
    EXPECT_EQ(p.file, c.file) << "input line " << c.input;
    EXPECT_EQ(p.line, c.line) << "input line " << c.input;
  }
  ASSERT_EQ(table.file_count(), 4u);
  EXPECT_EQ(table.file(1).name, "/usr/include/stdio.h");
  EXPECT_EQ(table.file(3).name, "./a.c");

  // Input 12 falls under b.h (10 to 19) and 21 under a.c again (20 to 24).
  table.records_at(12).statements.push_back({0, 7});
  table.records_at(21).statements.push_back({1, 4});
  EXPECT_EQ(table.file(2).statements.size(), 1u);
  EXPECT_EQ(table.file(0).statements.size(), 1u);
}

TEST(FileTableTest, LaterDirectiveForTheSameLineWins) {
  FileTable table;
  table.register_original("a.c");
  // y.h takes index 2 and rules from 5 on, so 6 is 9 + 1 = 10, while 4 still maps to a.c.
  table.add_directive(5, "x.h", 1);
  table.add_directive(5, "y.h", 9);
  EXPECT_EQ(table.position_of(5).file, 2);
  EXPECT_EQ(table.position_of(6).line, 10);
  EXPECT_EQ(table.position_of(4).file, 0);
}

TEST(FileTableTest, DirectiveBeforeRegistrationKeepsOriginalFirst) {
  FileTable table;
  // An earlier directive does not take index 0, and lines before it still map to the original.
  table.add_directive(3, "x.h", 1);
  table.register_original("a.c");
  EXPECT_EQ(table.file(0).name, "a.c");
  EXPECT_EQ(table.position_of(2).file, 0);
}

}  // namespace
}  // namespace spanlight
