/*
 * Tests the path helpers on names that use `/`, `\` or both. Every table case goes through all
 * five splitting functions, with the case's name traced on failure. A second test covers changing
 * an extension and joining two parts.
 */
#include "support/pathname.h"

#include <gtest/gtest.h>

namespace spanlight {
namespace {

TEST(Pathname, CutsAtEitherSeparator) {
  struct Case {
    const char* name;
    const char* directory;
    const char* base;
    const char* extension;
    const char* without_extension;
    const char* stem;
  };
  // Only the last dot of the base name marks an extension. A dot in a directory does not, as
  // `dir.d/noext` shows. A root directory stays `/`, and a trailing separator leaves an empty base
  // and stem.
  const Case cases[] = {
      {"a/b/c.h", "a/b", "c.h", "h", "a/b/c", "c"},
      {"c:\\src\\m.cpp", "c:\\src", "m.cpp", "cpp", "c:\\src\\m", "m"},
      {"mixed\\dir/x.tar.gz", "mixed\\dir", "x.tar.gz", "gz", "mixed\\dir/x.tar", "x.tar"},
      {"plain", "", "plain", "", "plain", "plain"},
      {"/root.c", "/", "root.c", "c", "/root", "root"},
      {"dir.d/noext", "dir.d", "noext", "", "dir.d/noext", "noext"},
      {"dir/", "dir", "", "", "dir/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(path::directory(c.name), c.directory);
    EXPECT_EQ(path::base_name(c.name), c.base);
    EXPECT_EQ(path::extension(c.name), c.extension);
    EXPECT_EQ(path::without_extension(c.name), c.without_extension);
    EXPECT_EQ(path::stem(c.name), c.stem);
  }
}

TEST(Pathname, ReplaceExtensionAndJoin) {
  EXPECT_EQ(path::replace_extension("src\\a.c", "obj"), "src\\a.obj");
  EXPECT_EQ(path::replace_extension("a.d/b", "o"), "a.d/b.o");
  // With an empty extension the dot goes as well.
  EXPECT_EQ(path::replace_extension("b.c", ""), "b");
  EXPECT_EQ(path::join("a", "b.c"), "a/b.c");
  // No second separator is added when the first part already ends in one, and an empty first part
  // adds none.
  EXPECT_EQ(path::join("a\\", "b.c"), "a\\b.c");
  EXPECT_EQ(path::join("", "b.c"), "b.c");
}

}  // namespace
}  // namespace spanlight
