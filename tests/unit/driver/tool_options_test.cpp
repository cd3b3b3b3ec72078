// Tool options files, patterns and command templates.
#include "driver/tool_options.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace spanlight::driver {
namespace {

using testing::CapturedMessages;
using testing::FakeEnvironment;
using testing::FakeFileSystem;
using Words = std::vector<std::string>;

// A one-character string of the argument separator: each argument is followed by one, as the
// expected patterns show, e.g. "^-c" + kSep.
const std::string kSep(1, kArgumentSeparator);

// Members are built in declaration order, so files and out exist before tool is given references
// to them.
struct Loaded {
  FakeFileSystem files;
  CapturedMessages out;
  ToolOptionsFile tool{files, out.messages};
};

// Comment and blank lines are skipped, sections may repeat, and an attribute without `=` exists
// but has no value.
TEST(ToolOptionsFile, ReadsSectionsOfEntries) {
  Loaded t;
  t.files.add("/home/tool-options/cc",
              "# a comment line\n"
              "\n"
              "[attributes]\n"
              "build_process=c/c++\n"
              "object=.o\n"
              "default_executable_name_first_input\n"
              "odd==x=y\n"
              "[patterns]\n"
              "-c compile_only\n"
              "-o_(.+) untyped_output_file embedded=1   # the output\n"
              "[commands]\n"
              "link_exe %tool% %cmd_inputs% -o %cmd_output%\n"
              "[attributes]\n"
              "executable\n");
  ASSERT_TRUE(t.tool.load("/home/tool-options/cc")) << t.tool.last_error();
  EXPECT_EQ(t.tool.name(), "/home/tool-options/cc");
  EXPECT_EQ(t.tool.attribute("build_process"), "c/c++");
  EXPECT_EQ(t.tool.attribute("object"), ".o");
  EXPECT_TRUE(t.tool.has_attribute("default_executable_name_first_input"));
  EXPECT_FALSE(t.tool.attribute("default_executable_name_first_input").has_value());
  EXPECT_EQ(t.tool.attribute("odd"), "x");  // split at `=`, empty pieces dropped, third dropped
  EXPECT_TRUE(t.tool.has_attribute("executable"));  // sections accumulate
  ASSERT_EQ(t.tool.patterns().size(), 2u);
  EXPECT_EQ(t.tool.patterns()[1].text(), "-o_(.+)");
  EXPECT_EQ(t.tool.patterns()[1].embedded_group(), 1);
  EXPECT_FALSE(t.tool.patterns()[1].attributes().has("# the output"));
  ASSERT_NE(t.tool.command("link_exe"), nullptr);
  // The first word, link_exe, names the command; the four template words are %tool%, %cmd_inputs%,
  // -o and %cmd_output%.
  EXPECT_EQ(t.tool.command("link_exe")->words().size(), 4u);
  EXPECT_EQ(t.tool.command("source.c", "object"), nullptr);
}

struct FailureCase {
  const char* text;
  const char* error;
};

TEST(ToolOptionsFile, SyntaxErrorsNameFileAndLine) {
  const FailureCase cases[] = {
      // an entry before any header
      {"# comment\n\nbuild_process=c/c++\n", "Bad options file syntax in `/t/gcc' at line 3"},
      {"[attributes]\nbuild_process=c/c++ extra\n", "Bad options file syntax in `/t/gcc' at line 2"},
      {"[patterns]\n-c\n", "Bad options file syntax in `/t/gcc' at line 2"},
      {"[commands]\nlink_exe\n", "Bad options file syntax in `/t/gcc' at line 2"},
      {"[attributes]\n[unknown]\n", "Bad options file syntax in `/t/gcc' at line 2"},
      // an include header without quotes is two words: an attribute entry of two words
      {"[attributes]\n[include common]\n", "Bad options file syntax in `/t/gcc' at line 2"},
      // after an include no section is current
      {"[attributes]\n\"[include common]\"\nx=1\n", "Bad options file syntax in `/t/gcc' at line 3"},
  };
  // Each case gets a fresh Loaded, so no state carries over. Because /t/common exists, the include
  // cases fail on syntax and not on opening the file.
  for (const FailureCase& c : cases) {
    Loaded t;
    t.files.add("/t/gcc", c.text);
    t.files.add("/t/common", "[attributes]\nfrom_common\n");
    EXPECT_FALSE(t.tool.load("/t/gcc")) << c.text;
    EXPECT_EQ(t.tool.last_error(), c.error) << c.text;
  }
}

// Inside [patterns] an unquoted include line is not a header. It splits into the pattern text
// "[include" and the attribute word "common]", whereas under [attributes] the same two words are a
// syntax error.
TEST(ToolOptionsFile, UnquotedIncludeInPatternsIsAPattern) {
  Loaded t;
  t.files.add("/t/gcc", "[patterns]\n[include common]\n");
  ASSERT_TRUE(t.tool.load("/t/gcc")) << t.tool.last_error();
  ASSERT_EQ(t.tool.patterns().size(), 1u);
  EXPECT_EQ(t.tool.patterns()[0].text(), "[include");
  EXPECT_TRUE(t.tool.patterns()[0].attributes().has("common]"));
}

// The included patterns land in place between -first and -last, and each include writes its own
// line to the message stream.
TEST(ToolOptionsFile, IncludesExpandInPlaceFromTheTopLevelDirectory) {
  Loaded t;
  // The second [patterns] header is needed because no section is current after an include line.
  t.files.add("/t/gcc",
              "[patterns]\n"
              "-first first\n"
              "\"[include sub/common]\"\n"
              "[patterns]\n"
              "-last last\n");
  t.files.add("/t/sub/common",
              "[patterns]\n-middle middle\n\"[include more]\"\n");  // resolved against /t, not /t/sub
  t.files.add("/t/more", "[attributes]\nfrom_more=1\n[patterns]\n-more more\n");
  ASSERT_TRUE(t.tool.load("/t/gcc")) << t.tool.last_error();
  Words texts;
  for (const Pattern& p : t.tool.patterns()) texts.push_back(p.text());
  EXPECT_EQ(texts, (Words{"-first", "-middle", "-more", "-last"}));
  EXPECT_EQ(t.tool.attribute("from_more"), "1");
  EXPECT_NE(t.out.str().find("spanrun: Including tool options file `/t/sub/common'\n"), std::string::npos);
  EXPECT_NE(t.out.str().find("spanrun: Including tool options file `/t/more'\n"), std::string::npos);
}

TEST(ToolOptionsFile, SecondInclusionFailsAtItsLine) {
  Loaded t;
  t.files.add("/t/gcc", "\"[include a]\"\n\"[include b]\"\n");
  t.files.add("/t/a", "[attributes]\nx\n");
  t.files.add("/t/b", "[attributes]\ny\n\n\"[include a]\"\n");
  EXPECT_FALSE(t.tool.load("/t/gcc"));
  EXPECT_EQ(t.tool.last_error(),
            "Internal error: multiple inclusion of tool options file `/t/a' from file `/t/b' at line 4");
}

// The same tool object is loaded twice. The top-level file and an include that is missing give the
// same message, naming the resolved path.
TEST(ToolOptionsFile, OpenFailures) {
  Loaded t;
  EXPECT_FALSE(t.tool.load("/t/none"));
  EXPECT_EQ(t.tool.last_error(), "Couldn't open tool options file `/t/none'");
  t.files.add("/t/gcc", "[attributes]\nx\n\"[include missing]\"\n");
  EXPECT_FALSE(t.tool.load("/t/gcc"));
  EXPECT_EQ(t.tool.last_error(), "Couldn't open tool options file `/t/missing'");
}

// The result is anchored at `^` and ends with a separator, so a pattern covers whole arguments.
// `_` becomes a separator and `.` becomes "any character but a separator", while `\_` yields a
// literal underscore. `\.` stays escaped and a trailing backslash is kept.
TEST(PatternExpression, ReplacesDotsUnderscoresAndEscapes) {
  EXPECT_EQ(pattern_expression("-c"), "^-c" + kSep);
  EXPECT_EQ(pattern_expression("-o_(.+)"), "^-o" + kSep + "([^" + kSep + "]+)" + kSep);
  EXPECT_EQ(pattern_expression("a\\_b\\.c\\"), "^a_b\\.c\\" + kSep);
}

TEST(ToolOptionsFile, MatchesWholeArgumentsWithEmbeddedValues) {
  Loaded t;
  t.files.add("/t/cl",
              "[patterns]\n"
              "-c compile_only\n"
              "-Fo(.+) output_file=object embedded=1\n"
              "-o_(.+) untyped_output_file embedded=1\n"
              "-I_?(.+) cpp_flag embedded=1\n"
              ".+\\.c file=source lang=c\n"
              "-x(.+) bad embedded=12\n"
              "-y( bad_regexp\n");
  ASSERT_TRUE(t.tool.load("/t/cl")) << t.tool.last_error();

  ArgumentRecord record;
  std::size_t consumed = 0;
  // The arguments are joined with separators, and match reports the argument words it covered. It
  // also gives the embedded group's value and the bytes consumed, including the separator.
  std::string text = join_arguments({"-Fofoo.obj", "a.c"});
  ASSERT_TRUE(t.tool.match(text, record, consumed));
  EXPECT_EQ(record.words, (Words{"-Fofoo.obj"}));
  EXPECT_EQ(record.embedded_value(), "foo.obj");
  EXPECT_EQ(record.attributes.value("output_file"), "object");
  // "-Fofoo.obj" is 10 characters, so consumed is 11, leaving the text at "a.c".
  EXPECT_EQ(consumed, std::string("-Fofoo.obj").size() + 1);

  // Here `_` spans the boundary: the record holds both "-o" and "prog", and matching stops before
  // "a.c".
  text = join_arguments({"-o", "prog", "a.c"});
  ASSERT_TRUE(t.tool.match(text, record, consumed));
  EXPECT_EQ(record.words, (Words{"-o", "prog"}));
  EXPECT_EQ(record.embedded_value(), "prog");
  EXPECT_EQ(text.substr(consumed), join_arguments({"a.c"}));

  EXPECT_FALSE(t.tool.match(join_arguments({"-cx"}), record, consumed));  // `-c` is a whole argument
  ASSERT_TRUE(t.tool.match(join_arguments({"-c", "-cx"}), record, consumed));
  EXPECT_EQ(record.words, (Words{"-c"}));

  // With `_?` the separator is optional, so "-I inc" and "-Iinc" both give the value inc.
  ASSERT_TRUE(t.tool.match(join_arguments({"-I", "inc"}), record, consumed));
  EXPECT_EQ(record.words, (Words{"-I", "inc"}));
  EXPECT_EQ(record.embedded_value(), "inc");
  ASSERT_TRUE(t.tool.match(join_arguments({"-Iinc", "x.c"}), record, consumed));
  EXPECT_EQ(record.words, (Words{"-Iinc"}));
  EXPECT_EQ(record.embedded_value(), "inc");

  // `.` never crosses an argument boundary.
  EXPECT_FALSE(t.tool.match(join_arguments({"a", "b.c"}), record, consumed));

  // An invalid `embedded` value: the pattern says so and uses group 0.
  const Pattern& bad_embedded = t.tool.patterns()[5];
  // Index 5 is the sixth pattern line, `-x(.+)`: a line with a bad attribute or expression is
  // still kept in order.
  EXPECT_EQ(bad_embedded.last_error(), "Invalid value (12) for \"embedded\" attribute");
  ASSERT_TRUE(t.tool.match(join_arguments({"-xyz"}), record, consumed));
  EXPECT_EQ(record.embedded, (Words{"-xyz"}));

  // An invalid regular expression never matches; the file still loaded.
  const Pattern& bad_regexp = t.tool.patterns()[6];
  // The message quotes the translated expression, not the text written in the file.
  EXPECT_EQ(bad_regexp.last_error(), "invalid regular expression: " + pattern_expression("-y("));
  EXPECT_FALSE(t.tool.match(join_arguments({"-y("}), record, consumed));
}

// Template expansion ------------------------------------------------------

ArgumentRecord record_of(Words words, std::initializer_list<const char*> attributes) {
  // Builds a record directly, without matching, so templates can be expanded against chosen words
  // and attributes.
  ArgumentRecord record;
  record.words = std::move(words);
  for (const char* a : attributes) record.attributes.add_word(a);
  return record;
}

// Parses and expands in one step; the default environment suits cases with no `$...$` reference.
Words expand(const std::string& word, const VariableSet& variables, const std::vector<ArgumentRecord>& records,
             const FakeEnvironment& environment = FakeEnvironment()) {
  return expand_word(WordTemplate::parse(word), variables, records, environment);
}

// A word is a prefix, at most one reference, and a suffix. The reference is either `%names%` with
// comma-separated names, looked up in variables and record attributes, or `$NAME$` for the
// environment.
TEST(WordTemplate, ParsesPrefixReferenceSuffix) {
  WordTemplate w = WordTemplate::parse("-I%incdir,other%.x");
  EXPECT_EQ(w.prefix, "-I");
  EXPECT_EQ(w.reference, WordTemplate::Reference::kVariables);
  EXPECT_EQ(w.names, (Words{"incdir", "other"}));
  EXPECT_EQ(w.suffix, ".x");
  w = WordTemplate::parse("$INCLUDE$;more%x%");
  EXPECT_EQ(w.reference, WordTemplate::Reference::kEnvironment);
  EXPECT_EQ(w.names, (Words{"INCLUDE"}));
  EXPECT_EQ(w.suffix, ";more%x%");  // a second reference is suffix text
  w = WordTemplate::parse("-Wl,$ORIGIN");
  EXPECT_EQ(w.reference, WordTemplate::Reference::kNone);
  // A single `$` with no closing one is not a reference, so the whole word is prefix.
  EXPECT_EQ(w.prefix, "-Wl,$ORIGIN");
}

// The prefix joins the first value and the suffix the last, as in x%v%y with 1,2,3 giving
// "x1","2","3y". With no values, a lone prefix still yields "-Fo", but a bare reference yields no
// word at all.
TEST(WordTemplate, ExpandsTheDocumentedExamples) {
  EXPECT_EQ(expand("-Fo%cmd_output%", {{"cmd_output", {"a.obj"}}}, {}), (Words{"-Foa.obj"}));
  EXPECT_EQ(expand("-Fo%cmd_output%", {}, {}), (Words{"-Fo"}));
  EXPECT_EQ(expand("%define%", {}, {record_of({"-c"}, {"compile_only"})}), Words{});
  EXPECT_EQ(expand("-I%incdir%", {{"incdir", {"A", "B"}}}, {}), (Words{"-IA", "B"}));
  EXPECT_EQ(expand("x%v%y", {{"v", {"1", "2", "3"}}}, {}), (Words{"x1", "2", "3y"}));
  EXPECT_EQ(expand("plain", {}, {}), (Words{"plain"}));
}

// Matching records come first, in command order, and variables after them: %cmd_inputs,link% gives
// a.o from the link record before b.o, though cmd_inputs is named first. Records are not grouped
// by name either, so -DX follows -O2.
TEST(WordTemplate, RecordsInCommandOrderThenVariables) {
  const std::vector<ArgumentRecord> records = {
      record_of({"gcc"}, {"tool"}),
      record_of({"-I", "inc"}, {"cpp_flag", "embedded=1"}),
      record_of({"-O2"}, {"cc_flag"}),
      record_of({"-DX"}, {"cpp_flag"}),
      record_of({"a.o"}, {"file=object", "link"}),
  };
  EXPECT_EQ(expand("%cpp_flag,cc_flag%", {}, records), (Words{"-I", "inc", "-O2", "-DX"}));
  EXPECT_EQ(expand("%cmd_inputs,link%", {{"cmd_inputs", {"b.o"}}}, records), (Words{"a.o", "b.o"}));
  EXPECT_EQ(expand("%tool%", {}, records), (Words{"gcc"}));
}

// An unset environment variable expands to nothing: the prefix alone remains, or no word when
// there is none.
TEST(WordTemplate, EnvironmentReferences) {
  FakeEnvironment environment;
  environment.variables["LIB"] = "c:\\lib";
  EXPECT_EQ(expand("/LIBPATH:$LIB$", {}, {}, environment), (Words{"/LIBPATH:c:\\lib"}));
  EXPECT_EQ(expand("/LIBPATH:$NONE$", {}, {}, environment), (Words{"/LIBPATH:"}));
  EXPECT_EQ(expand("$NONE$", {}, {}, environment), Words{});
}

// Words before ">" form the command and the one after it is the output template. Anything later is
// dropped, hence three words.
TEST(CommandTemplate, OutputRedirection) {
  const CommandTemplate command =
      CommandTemplate::parse({"%tool%", "-E", "%cmd_input%", ">", "%cmd_output%", "ignored"});
  EXPECT_EQ(command.words().size(), 3u);
  ASSERT_TRUE(command.output().has_value());
  FakeEnvironment environment;
  ExpandedCommand result;
  std::string error;
  ASSERT_TRUE(command.expand({{"cmd_input", {"a.c"}}, {"cmd_output", {"a.i"}}},
                             {record_of({"cl"}, {"tool"})}, environment, result, error));
  EXPECT_EQ(result.words, (Words{"cl", "-E", "a.c"}));
  EXPECT_EQ(result.output_file, "a.i");

  // Without cmd_output the redirected output expands to nothing, so expand fails and sets the
  // error.
  EXPECT_FALSE(command.expand({{"cmd_input", {"a.c"}}}, {}, environment, result, error));
  EXPECT_EQ(error, "Internal error: expansion of redirected output failed");
}

}  // namespace
}  // namespace spanlight::driver
