// Command file syntaxes and the expansion of the tool command line.
#include "driver/command_files.h"

#include <gtest/gtest.h>

#include "driver/tool_options.h"
#include "fakes.h"

namespace spanlight::driver {
namespace {

using testing::CapturedMessages;
using testing::FakeEnvironment;
using testing::FakeFileSystem;
using Words = std::vector<std::string>;

// Names are matched case-sensitively, so only the lowercase spellings give a syntax and "MSVC"
// gives none.
TEST(CommandFileSyntax, Names) {
  EXPECT_EQ(command_file_syntax_named("msvc"), CommandFileSyntax::kMsvc);
  EXPECT_EQ(command_file_syntax_named("msjvc"), CommandFileSyntax::kMsjvc);
  EXPECT_EQ(command_file_syntax_named("gnu"), CommandFileSyntax::kGnu);
  EXPECT_FALSE(command_file_syntax_named("MSVC").has_value());
}

// Each expectation is the literal's real text, so `\\` in the source is one backslash in the
// command file; `"b c"d` shows that a quoted part and the text right after it join into one word.
TEST(CommandFileSyntax, Msvc) {
  const auto msvc = [](const char* text) { return split_command_file(text, CommandFileSyntax::kMsvc); };
  EXPECT_EQ(msvc("a \"b c\"d e\\f"), (Words{"a", "b cd", "e\\f"}));
  EXPECT_EQ(msvc("\"x\\\\\"y"), (Words{"x\\", "y"}));
  // The quoted part stays open after the escaped quote, so the word runs on to the closing quote.
  EXPECT_EQ(msvc("\"a\\\"b\" c"), (Words{"a\"b", "c"}));           // odd run: a literal quote
  // Of the three backslashes, the first pair gives one backslash and the odd one makes the quote
  // literal, which leaves `a\"b`.
  EXPECT_EQ(msvc("\"a\\\\\\\"b\""), (Words{"a\\\"b"}));            // three backslashes and a quote
  EXPECT_EQ(msvc("\"c:\\dir\\\" x"), (Words{"c:\\dir\" x"}));      // `\"` inside quotes
  // Two backslashes before the closing quote give one backslash and the quote then ends the word,
  // so `x` is a separate word.
  EXPECT_EQ(msvc("\"c:\\my dir\\\\\" x"), (Words{"c:\\my dir\\", "x"}));
  EXPECT_EQ(msvc("\"a\\b\""), (Words{"a\\b"}));                    // backslashes before another character
  // Blanks, carriage returns and line feeds all separate words, and runs of them at either end
  // give no empty words; `/Fo` and the quoted directory join into one word.
  EXPECT_EQ(msvc("  /c\r\n/Fo\"out dir\\\\\"  \n"), (Words{"/c", "/Foout dir\\"}));
  // An empty quoted pair still gives a word, the empty string, while runs of blanks never do.
  EXPECT_EQ(msvc("\"\" x"), (Words{"", "x"}));
  // A backslash at the very end has nothing to escape and stays in the word.
  EXPECT_EQ(msvc("end\\"), (Words{"end\\"}));
  // The quote is never closed and this is not an error: the word simply ends with the text.
  EXPECT_EQ(msvc("\"open \\\\"), (Words{"open \\\\"}));  // an unfinished run at the end is kept
  EXPECT_EQ(msvc(""), Words{});
}

TEST(CommandFileSyntax, Msjvc) {
  const auto msjvc = [](const char* text) { return split_command_file(text, CommandFileSyntax::kMsjvc); };
  // Each line is one whole word with its spaces kept, and `\r\n` ends a line like `\n`. Reading
  // stops at the first empty line, so `after.java` is dropped.
  EXPECT_EQ(msjvc("A.java\nsub dir/B.java\r\n-g\n\nafter.java\n"), (Words{"A.java", "sub dir/B.java", "-g"}));
  // A last line without a line feed still gives its word.
  EXPECT_EQ(msjvc("last"), (Words{"last"}));
  // A leading empty line stops reading before any word is taken.
  EXPECT_EQ(msjvc("\nnothing"), Words{});
}

TEST(CommandFileSyntax, Gnu) {
  const auto gnu = [](const char* text) { return split_command_file(text, CommandFileSyntax::kGnu); };
  // Single quotes, double quotes with a backslash-escaped quote, a backslash-escaped blank (`f g`)
  // and backslash-escaped quotes outside any quoting all give literal characters.
  EXPECT_EQ(gnu("a.o  'b c.o'\n\"d\\\"e\" f\\ g -DX=\\\"s\\\""), (Words{"a.o", "b c.o", "d\"e", "f g", "-DX=\"s\""}));
  EXPECT_EQ(gnu("'' x"), (Words{"", "x"}));
}

// The tool options file is built from the given attribute lines under an `[attributes]` section
// and loaded at construction. `tool` is declared after `files` and `out`, so both exist when it
// binds to them.
struct Expansion {
  FakeFileSystem files;
  FakeEnvironment environment;
  CapturedMessages out;
  ToolOptionsFile tool{files, out.messages};

  explicit Expansion(const std::string& attributes) {
    files.add("/t/tool", "[attributes]\n" + attributes);
    EXPECT_TRUE(tool.load("/t/tool")) << tool.last_error();
  }
};

// The file's words take the place of `@args.rsp` at that position. `@inner.rsp` inside the file
// matches the pattern too but is not expanded again, and original() keeps the words as given.
TEST(ToolCommandLine, ExpandsCommandFilesOnce) {
  Expansion t("command_file_pattern=^@(.*)$\ncommand_file_syntax=msvc\n");
  t.files.add("args.rsp", "/c \"a b.c\"\n@inner.rsp\n");
  ToolCommandLine line({"cl", "/nologo", "@args.rsp", "x.c"});
  ASSERT_TRUE(line.expand(t.tool, t.files, t.environment, t.out.messages)) << line.last_error();
  EXPECT_EQ(line.expanded(), (Words{"cl", "/nologo", "/c", "a b.c", "@inner.rsp", "x.c"}));
  EXPECT_EQ(line.original(), (Words{"cl", "/nologo", "@args.rsp", "x.c"}));
  const std::string text = t.out.str();
  EXPECT_NE(text.find("spanrun: Original tool command line: cl /nologo @args.rsp x.c\n"), std::string::npos);
  EXPECT_NE(text.find("spanrun: Expanding command file `args.rsp'\n"), std::string::npos);
  // The logged expanded line quotes every word after the program name and ends with a blank before
  // the line feed.
  EXPECT_NE(text.find("spanrun: Expanded tool command line: cl '/nologo' '/c' 'a b.c' '@inner.rsp' 'x.c' \n"),
            std::string::npos);
}

// A missing file is named by the pattern's captured group, `none.rsp`. An empty capture reports
// the whole word `@`.
TEST(ToolCommandLine, CommandFileFailures) {
  Expansion t("command_file_pattern=^@(.*)$\ncommand_file_syntax=msvc\n");
  ToolCommandLine missing({"cl", "@none.rsp"});
  EXPECT_FALSE(missing.expand(t.tool, t.files, t.environment, t.out.messages));
  EXPECT_EQ(missing.last_error(), "Couldn't open command file `none.rsp'");
  ToolCommandLine empty({"cl", "@"});
  EXPECT_FALSE(empty.expand(t.tool, t.files, t.environment, t.out.messages));
  EXPECT_EQ(empty.last_error(), "Invalid command file: `@'");

  // An unknown syntax fails expansion even when no word matches the pattern.
  Expansion u("command_file_pattern=^@(.*)$\ncommand_file_syntax=sh\n");
  ToolCommandLine line({"cl", "x.c"});
  EXPECT_FALSE(line.expand(u.tool, u.files, u.environment, u.out.messages));
  EXPECT_EQ(line.last_error(), "Unknown command file syntax `sh'");
}

// With a pattern but no syntax, nothing is expanded and the missing file is never opened, so
// expansion succeeds.
TEST(ToolCommandLine, NoExpansionWithoutBothAttributes) {
  Expansion t("command_file_pattern=^@(.*)$\n");
  ToolCommandLine line({"cl", "@none.rsp"});
  ASSERT_TRUE(line.expand(t.tool, t.files, t.environment, t.out.messages));
  EXPECT_EQ(line.expanded(), (Words{"cl", "@none.rsp"}));
}

// The variable's words go right after the program name and before the command's own words, and
// command files named in it are expanded as well. The variable is unset while the tool runs, and
// restoring puts back its exact text and clears environment_unset().
TEST(ToolCommandLine, ArgumentVariableGoesFirstAndIsRestored) {
  Expansion t("arg_env_var=CL\ncommand_file_pattern=^@(.*)$\ncommand_file_syntax=msvc\n");
  t.environment.variables["CL"] = "/DX=1 @env.rsp \"/I c:\\my inc\"";
  t.files.add("env.rsp", "/W3");
  ToolCommandLine line({"cl", "/c", "a.c"});
  ASSERT_TRUE(line.expand(t.tool, t.files, t.environment, t.out.messages)) << line.last_error();
  EXPECT_EQ(line.expanded(), (Words{"cl", "/DX=1", "/W3", "/I c:\\my inc", "/c", "a.c"}));
  EXPECT_FALSE(t.environment.get("CL").has_value());
  EXPECT_TRUE(line.environment_unset());
  const std::string text = t.out.str();
  EXPECT_NE(text.find("spanrun: Expanding environment variable `CL'\n"), std::string::npos);
  EXPECT_NE(text.find("spanrun: Unsetting environment variable `CL'\n"), std::string::npos);

  line.restore_environment(t.environment, t.out.messages);
  EXPECT_EQ(t.environment.get("CL"), "/DX=1 @env.rsp \"/I c:\\my inc\"");
  EXPECT_NE(t.out.str().find("spanrun: Restoring environment variable `CL' to `/DX=1 @env.rsp \"/I c:\\my inc\"'\n"),
            std::string::npos);
  EXPECT_FALSE(line.environment_unset());
}

// When the variable is not set, nothing is inserted and nothing is unset.
TEST(ToolCommandLine, UnsetArgumentVariableChangesNothing) {
  Expansion t("arg_env_var=CL\ncommand_file_syntax=msvc\n");
  ToolCommandLine line({"cl", "/c", "a.c"});
  ASSERT_TRUE(line.expand(t.tool, t.files, t.environment, t.out.messages));
  EXPECT_EQ(line.expanded(), (Words{"cl", "/c", "a.c"}));
  EXPECT_FALSE(line.environment_unset());
}

// Without a syntax, the variable is split at runs of blanks, and leading or trailing blanks give
// no words.
TEST(ToolCommandLine, ArgumentVariableWithoutSyntaxSplitsAtBlanks) {
  Expansion t("arg_env_var=JDK_JAVAC_OPTIONS\n");
  t.environment.variables["JDK_JAVAC_OPTIONS"] = "  -g   -nowarn ";
  ToolCommandLine line({"javac", "A.java"});
  ASSERT_TRUE(line.expand(t.tool, t.files, t.environment, t.out.messages));
  EXPECT_EQ(line.expanded(), (Words{"javac", "-g", "-nowarn", "A.java"}));
}

}  // namespace
}  // namespace spanlight::driver
