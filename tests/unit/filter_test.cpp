#include "support/filterman.h"

#include <gtest/gtest.h>

#include <sstream>

#include "temp_dir.h"

namespace spanlight {
namespace {

struct FilterCase {
  const char* filter_text;
  const char* name;
  bool included;
};

TEST(Filter, Decisions) {
  const FilterCase cases[] = {
      {"", "any/file.c", true},
      {"EXCLUDE *\n", "a.h", false},
      {"exclude *.H\n", "foo.h", false},
      {"EXCLUDE *.h\nINCLUDE *\n", "a.h", true},
      {"EXCLUDE *.h\n", "a.hpp", true},  // the match covers the whole name
      {"EXCLUDE *\nINCLUDE c:\\work\\src\\*\n", "c:\\work\\src\\a.c", true},
      {"EXCLUDE *\nINCLUDE c:\\work\\src\\*\n", "c:\\work\\other\\a.c", false},
      {"EXCLUDE *\nINCLUDE c:\\work\\src\\*\nEXCLUDE *.h\n", "c:\\work\\src\\a.h", false},
      {"EXCLUDE c:\\src\\*.h\n", "c:\\src\\a.h", false},
      {"EXCLUDE c:\\src\\*.h\n", "c:\\\\src\\\\a.h", false},  // separators doubled
      {"EXCLUDE c:\\src\\*.h\n", "c:/src/a.h", true},         // `\` is not `/`
      {"EXCLUDE a+b.c\n", "a+b.c", false},
      {"EXCLUDE a+b.c\n", "A+B.C", false},
      {"EXCLUDE a+b.c\n", "ab.c", true},
      {"EXCLUDE a+b.c\n", "aab.c", true},
      {"EXCLUDE file[0-9].c\n", "file7.c", false},
      {"EXCLUDE file[0-9].c\n", "fileA.c", true},
      {"EXCLUDE file[.c\n", "file[.c", true},  // unmatched `[`: never matches
      {"EXCLUDE ?.c\n", "x.c", false},
      {"EXCLUDE ?.c\n", "xy.c", true},
      {"EXCLUDE a.c\n", "abc", true},  // `.` is a literal dot
      {"EXCLUDE $x^(y|z){2}\n", "$X^(Y|Z){2}", false},
      {"EXCLUDE /usr/include/*\n", "/usr/include/stdio.h", false},
      {"EXCLUDE\n", "a.c", true},               // one word: ignored
      {"# EXCLUDE *\n", "a.c", true},           // comment
      {"#EXCLUDE *\n", "a.c", true},            // comment
      {"  EXCLUDE   *.c  extra words\n", "a.c", false},
      {"EXCLUDE *.c", "a.c", false},             // no final newline
      {"EXCLUDE *.c\r\nINCLUDE b.c\r\n", "b.c", true},
  };
  testing::TempDir dir;
  for (const FilterCase& c : cases) {
    std::ostringstream diagnostics;
    Filter filter(dir.write("cw_filter", c.filter_text), diagnostics);
    EXPECT_EQ(filter.is_included(c.name), c.included) << "filter:\n" << c.filter_text << "name: " << c.name;
    EXPECT_EQ(diagnostics.str(), "");
  }
}

TEST(Filter, IllegalCommandIsReportedAndSkipped) {
  testing::TempDir dir;
  std::ostringstream diagnostics;
  Filter filter(dir.write("cw_filter", "REMOVE *.h\nEXCLUDE *.c\n"), diagnostics);
  EXPECT_EQ(diagnostics.str(), "Illegal filter command : REMOVE\n");
  EXPECT_EQ(filter.rule_count(), 2u);  // the default rule and EXCLUDE
  EXPECT_TRUE(filter.is_included("a.h"));
  EXPECT_FALSE(filter.is_included("a.c"));
}

TEST(Filter, MissingFileIncludesEverythingSilently) {
  std::ostringstream diagnostics;
  Filter filter("/nonexistent/cw_filter", diagnostics);
  EXPECT_EQ(filter.rule_count(), 1u);
  EXPECT_TRUE(filter.is_included("a.h"));
  EXPECT_EQ(diagnostics.str(), "");
  EXPECT_EQ(filter.file_name(), "/nonexistent/cw_filter");
}

TEST(Filter, LongLineIsReadInPiecesOf2047) {
  testing::TempDir dir;
  // 100 kB of one line: the first piece holds "EXCLUDE" and a pattern of
  // digits; a later piece starts with "INCLUDE" exactly at offset 2047 * 3.
  std::string line = "EXCLUDE ";
  line += std::string(2047 * 3 - line.size(), '1');
  line += "INCLUDE a.c ";
  line += std::string(100000 - line.size(), 'y');
  line += "\n";
  std::ostringstream diagnostics;
  Filter filter(dir.write("cw_filter", line), diagnostics);
  // Pieces 2 and 3 are one word each (ignored), piece 4 adds INCLUDE a.c and
  // the y pieces are one word each (ignored).
  EXPECT_EQ(filter.rule_count(), 3u);
  EXPECT_TRUE(filter.is_included("a.c"));
  EXPECT_FALSE(filter.is_included(std::string(2047 - 8, '1')));
  EXPECT_EQ(diagnostics.str(), "");
}

TEST(Filter, BinaryFileNeitherCrashesNorHangs) {
  testing::TempDir dir;
  std::string garbage;
  for (int i = 0; i < 70000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  std::ostringstream diagnostics;
  Filter filter(dir.write("cw_filter", garbage), diagnostics);
  EXPECT_GE(filter.rule_count(), 1u);
  filter.is_included("a.c");
}

TEST(Filter, Translation) {
  EXPECT_EQ(Filter::translate_pattern("*.c"), "^.*[.][Cc]$");
  EXPECT_EQ(Filter::translate_pattern("a\\?$^"), "^[Aa]\\\\[\\\\]*.\\$\\^$");
  EXPECT_EQ(Filter::translate_pattern("x[0-9]+"), "^[Xx][0-9]+$");
  // The translated expression may hold 2047 characters, anchors included.
  EXPECT_TRUE(Filter::translate_pattern(std::string(2045, '1')));
  EXPECT_FALSE(Filter::translate_pattern(std::string(2046, '1')));
}

TEST(Filter, OverlongPatternMatchesNothing) {
  testing::TempDir dir;
  const std::string name(600, 'a');  // 600 letters translate to 2402 characters
  Filter filter(dir.write("cw_filter", "EXCLUDE " + name + "\n"), std::cerr);
  EXPECT_EQ(filter.rule_count(), 2u);
  EXPECT_TRUE(filter.is_included(name));
}

}  // namespace
}  // namespace spanlight
