/*
 * Tests of the word-line tokenizer and of SettingsStore, a list of word lines read from and
 * written to a file. read_all_lines collects read_word_line results until it reports the end, and
 * next_word is checked directly for its three results. The fixture writes each text into its own
 * TempDir and loads it, failing the test with last_error if loading fails. The store cases cover
 * which line of a repeated key counts, clearing, replacing and appending lines, the saved format
 * and a round trip, letter case, failed opens and hostile input.
 */
#include "support/settings_store.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/stringtok.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

using Lines = std::vector<std::vector<std::string>>;

Lines read_all_lines(const std::string& text) {
  std::istringstream in(text);
  Lines lines;
  std::vector<std::string> words;
  while (read_word_line(in, words)) lines.push_back(words);
  return lines;
}

TEST(WordLineReader, Tokenizes) {
  struct Case {
    const char* text;
    Lines lines;
  };
  // Quotes join with the text next to them and may span line breaks, an unclosed quote runs to the
  // end of the input, and a trailing CR is dropped. A # does not start a comment for the
  // tokenizer, which makes the rest of the line a single word.
  const Case cases[] = {
      {"", {}},
      {"a b\n", {{"a", "b"}}},
      {"a b", {{"a", "b"}}},  // no final line break: the last line is read whole
      {"a\n\nb\n", {{"a"}, {}, {"b"}}},
      {"  \t a  \t b \n", {{"a", "b"}}},
      {"key # comment\n", {{"key", "# comment"}}},
      {"key a#b c\nnext\n", {{"key", "a#b c"}, {"next"}}},
      {"# only\n", {{"# only"}}},
      {"k \"two words\"\n", {{"k", "two words"}}},
      {"k pre\"mid dle\"post x\n", {{"k", "premid dlepost", "x"}}},
      {"k \"line\nbreak\" v\n", {{"k", "line\nbreak", "v"}}},
      {"k \"unterminated\nto the end", {{"k", "unterminated\nto the end"}}},
      {"k \"\"\n", {{"k"}}},
      {"a b\r\nc\r\n", {{"a", "b"}, {"c"}}},
      {"   ", {}},
      {"a \n", {{"a"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_all_lines(c.text), c.lines) << "text: " << c.text;
}

// Once the input is used up, kEndOfFile keeps coming back on every further call.
TEST(WordLineReader, ReportsLineEndsAndEndOfFile) {
  std::istringstream in("a\n");
  std::string word;
  EXPECT_EQ(next_word(in, word), WordResult::kWord);
  EXPECT_EQ(word, "a");
  EXPECT_EQ(next_word(in, word), WordResult::kEndOfLine);
  EXPECT_EQ(next_word(in, word), WordResult::kEndOfFile);
  EXPECT_EQ(next_word(in, word), WordResult::kEndOfFile);
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  SettingsStore load(const std::string& text) {
    SettingsStore store;
    EXPECT_TRUE(store.load(dir.write("settings", text))) << store.last_error();
    return store;
  }
  testing::TempDir dir;
};

TEST_F(SettingsStoreTest, LoadDropsCommentsAndEmptyLines) {
  // Lines are dropped only when they are empty or begin with #, blanks before the # included.
  SettingsStore store = load("# header\n\ncoverage_level cdc\n  # indented comment\nfilter_file a b\n");
  EXPECT_EQ(store.lines(), (Lines{{"coverage_level", "cdc"}, {"filter_file", "a", "b"}}));
}

// get reads the last line of a key, and set rewrites that same line, leaving the earlier duplicate
// in place.
TEST_F(SettingsStoreTest, LaterLineOfAKeyCounts) {
  SettingsStore store = load("k first\nother x\nk second\n");
  std::string value;
  ASSERT_TRUE(store.get("k", value));
  EXPECT_EQ(value, "second");
  store.set("k", "third");
  EXPECT_EQ(store.lines(), (Lines{{"k", "first"}, {"other", "x"}, {"k", "third"}}));
}

// get yields the first value only, and a failed get leaves the output string as it was. clear
// keeps the key as a line with no values.
TEST_F(SettingsStoreTest, GetSetClearSetLine) {
  SettingsStore store = load("a 1 2\nb\n");
  std::string value = "untouched";
  EXPECT_TRUE(store.get("a", value));
  EXPECT_EQ(value, "1");
  EXPECT_FALSE(store.get("b", value));  // a key without values counts as absent
  EXPECT_FALSE(store.get("missing", value));
  EXPECT_EQ(value, "1");

  store.clear("a");
  EXPECT_FALSE(store.get("a", value));
  store.set("new", "v");
  // set_line matches on its first word, replacing the existing line in place or appending a new
  // one.
  store.set_line({"b", "x", "y"});  // replaced in place
  store.set_line({"c", "z"});       // appended
  EXPECT_EQ(store.lines(), (Lines{{"a"}, {"b", "x", "y"}, {"new", "v"}, {"c", "z"}}));
}

// Every saved word is followed by a blank, so a cleared key is written as "a " and the line still
// reads back as just the key.
TEST_F(SettingsStoreTest, SaveFormatAndRoundTrip) {
  SettingsStore store = load("a 1 2\nkey # comment\n");
  store.clear("a");
  store.set("path", "/dir with blank/x");
  store.set("empty", "");
  store.set("hash", "a#b");
  const std::string path = dir.file("saved");
  ASSERT_TRUE(store.save(path)) << store.last_error();
  // A cleared key is a line with the key and a blank; words that would not
  // read back as themselves are quoted.
  EXPECT_EQ(testing::TempDir::read(path),
            "a \nkey \"# comment\" \npath \"/dir with blank/x\" \nempty \"\" \nhash \"a#b\" \n");
  SettingsStore again;
  ASSERT_TRUE(again.load(path));
  EXPECT_EQ(again.lines(), (Lines{{"a"}, {"key", "# comment"}, {"path", "/dir with blank/x"}, {"empty", ""}, {"hash", "a#b"}}));
}

TEST_F(SettingsStoreTest, KeysIgnoreLetterCase) {
  SettingsStore store = load("Coverage_Level mcc\n");
  std::string value;
  EXPECT_TRUE(store.get("coverage_level", value));
  EXPECT_EQ(value, "mcc");
}

// A failed load keeps the lines loaded before, and a save into a directory that does not exist
// changes nothing in the store.
TEST_F(SettingsStoreTest, OpenFailuresKeepTheStore) {
  SettingsStore store = load("a 1\n");
  EXPECT_FALSE(store.load(dir.file("missing")));
  EXPECT_EQ(store.last_error(), "Couldn't open file " + dir.file("missing"));
  EXPECT_EQ(store.size(), 1u);

  const std::string unwritable = dir.file("no/such/dir/settings");
  EXPECT_FALSE(store.save(unwritable));
  EXPECT_EQ(store.last_error(), "Couldn't open file " + unwritable);
  EXPECT_EQ(store.lines(), (Lines{{"a", "1"}}));
}

// The double quote is found before the file is opened, so the existing contents remain byte for
// byte.
TEST_F(SettingsStoreTest, WordWithDoubleQuoteIsRefusedBeforeWriting) {
  SettingsStore store = load("a 1\n");
  const std::string path = dir.write("existing", "old contents\n");
  store.set("q", "say \"hi\"");
  EXPECT_FALSE(store.save(path));
  EXPECT_NE(store.last_error().find("double quote"), std::string::npos);
  EXPECT_EQ(testing::TempDir::read(path), "old contents\n");
}

TEST_F(SettingsStoreTest, HostileFiles) {
  // Empty, a 100 kB line, binary bytes: every byte sequence tokenizes.
  EXPECT_EQ(load("").size(), 0u);
  SettingsStore big = load("k " + std::string(100000, 'v') + "\n");
  std::string value;
  ASSERT_TRUE(big.get("k", value));
  EXPECT_EQ(value.size(), 100000u);
  std::string garbage;
  // The factor 131 is odd, so the 70000 bytes go through every value from 0 to 255, NUL included.
  // The load helper checks that loading succeeds.
  for (int i = 0; i < 70000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  load(garbage);
}

}  // namespace
}  // namespace spanlight
