/*
 * Tests the Regexp wrapper, which compiles a pattern in the basic or the extended dialect and then
 * either tests whether it matches anywhere in a text or returns the span of each group. A failed
 * compile keeps its message in last_error and leaves the object uncompiled, so every search on it
 * returns false until a later compile succeeds. A moved-from object likewise matches nothing.
 */
#include "support/regexp.h"

#include <gtest/gtest.h>

namespace spanlight {
namespace {

TEST(Regexp, DialectsDifferOnPlusAndGroups) {
  struct Case {
    const char* pattern;
    Regexp::Dialect dialect;
    const char* text;
    bool matches;
  };
  // In the basic dialect `+`, `(`, `)` and `|` are literal characters and only `\(`…`\)` groups,
  // while the extended dialect treats `+` as repetition; an unanchored pattern matches anywhere in
  // the text.
  const Case cases[] = {
      {"^a+b$", Regexp::Dialect::kExtended, "aaab", true},
      {"^a+b$", Regexp::Dialect::kBasic, "aaab", false},
      {"^a+b$", Regexp::Dialect::kBasic, "a+b", true},
      {"^(gcc|g\\+\\+)$", Regexp::Dialect::kExtended, "g++", true},
      {"^(x|y)$", Regexp::Dialect::kBasic, "(x|y)", true},
      {"^\\(ab\\)*$", Regexp::Dialect::kBasic, "abab", true},
      {"cc", Regexp::Dialect::kExtended, "xgccx", true},
  };
  for (const Case& c : cases) {
    Regexp re;
    ASSERT_TRUE(re.compile(c.pattern, c.dialect)) << re.last_error();
    EXPECT_EQ(re.search(c.text), c.matches) << c.pattern << " on " << c.text;
  }
}

TEST(Regexp, Groups) {
  Regexp re;
  // Groups are numbered by their opening parenthesis across both alternatives, so `(-c)` is group
  // 3, and group 0 is the whole match.
  ASSERT_TRUE(re.compile("^-(o)(.*)$|^(-c)$", Regexp::Dialect::kExtended));
  EXPECT_EQ(re.group_count(), 3u);
  const std::string text = "-ofile.o";
  auto groups = re.search_groups(text);
  ASSERT_TRUE(groups);
  EXPECT_EQ((*groups)[0].of(text), "-ofile.o");
  EXPECT_EQ((*groups)[2].of(text), "file.o");
  EXPECT_FALSE((*groups)[3].matched);
  EXPECT_FALSE(re.search_groups("-x"));
}

TEST(Regexp, TextWithNulAndEmptyText) {
  Regexp re;
  ASSERT_TRUE(re.compile("b$", Regexp::Dialect::kExtended));
  // The search uses the string_view's length of 3, so `b` after the NUL byte is still seen as the
  // end of the text.
  EXPECT_TRUE(re.search(std::string_view("a\0b", 3)));
  // Compiling again on the same object replaces the pattern, and `^$` matches an empty view.
  ASSERT_TRUE(re.compile("^$", Regexp::Dialect::kBasic));
  EXPECT_TRUE(re.search(std::string_view()));
}

TEST(Regexp, BadPatternKeepsErrorAndMatchesNothing) {
  Regexp re;
  EXPECT_FALSE(re.compile("a[b", Regexp::Dialect::kBasic));
  EXPECT_NE(re.last_error().find("a[b"), std::string::npos) << re.last_error();
  EXPECT_FALSE(re.compiled());
  EXPECT_FALSE(re.search("a[b"));
  // A later successful compile clears the failure.
  EXPECT_TRUE(re.compile("a", Regexp::Dialect::kBasic));
  EXPECT_EQ(re.last_error(), "");
}

TEST(Regexp, MovedFromMatchesNothing) {
  Regexp a;
  ASSERT_TRUE(a.compile("x", Regexp::Dialect::kExtended));
  Regexp b = std::move(a);
  EXPECT_TRUE(b.search("x"));
  EXPECT_FALSE(a.search("x"));  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace spanlight
