// The scanner: keywords by property, directives, the pass-through queue,
// the current line, the checksum and the odd characters.
#include <gtest/gtest.h>

#include "frontend_test_util.h"
#include "properties.h"
#include "support/checksum.h"

namespace spanlight::testing {
namespace {

// Pins a few token numbers from the grammar's token list, so that a reordering of that list, which
// would shift every code after it, fails here first. GNU_COMPLEX only has to come somewhere after
// SC_C_RESTRICT.
TEST(TokenCodes, FollowTheTokenList) {
  EXPECT_EQ(AUTO, 257);
  EXPECT_EQ(WCHAR_T, 320);
  EXPECT_EQ(IDENTIFIER, 327);
  EXPECT_EQ(TYPEDEFname, 328);
  EXPECT_EQ(TEMPLATE_LT, 378);
  EXPECT_EQ(SC_C_RESTRICT, 417);
  EXPECT_GT(GNU_COMPLEX, 417);
}

// One row of the keyword table: the properties switched on for the run, the word lexed alone, and
// the token code it must yield.
struct KeywordCase {
  std::vector<int> properties;
  const char* word;
  int token;
};

// The same word gives different tokens depending on the properties. With none, "const" and "class"
// fall back to IDENTIFIER, while "asm" becomes MS_ASM, GNU_ASM or C_CPP_ASM according to which set
// is present.
TEST(Keywords, DependOnTheirProperties) {
  const KeywordCase cases[] = {
      {{}, "while", WHILE},
      {{}, "const", IDENTIFIER},
      {{kConstKeyword}, "const", CONST},
      {{}, "class", IDENTIFIER},
      {{kClassKeyword}, "class", CLASS},
      {{72}, "__int64", MS_INT64},
      {{50}, "__int64", IDENTIFIER},
      {{50}, "_int64", MS_INT64},
      {{38, 92}, "asm", MS_ASM},
      {{92, 0}, "asm", GNU_ASM},
      {{0}, "asm", C_CPP_ASM},
      {{}, "asm", IDENTIFIER},
      {{61}, "__asm", MS_ASM},
      {{101}, "__asm", C_CPP_ASM},
      {{39}, "_asm", MS_ASM},
      {{98}, "__inline", INLINE},
      {{69}, "__inline", INLINE},
      {{93}, "__attribute__", GNU_ATTRIBUTE},
      {{100}, "__extension__", GNU_EXTENSION},
      {{102}, "_Restrict", SC_C_RESTRICT},
      {{}, "restrict", IDENTIFIER},
      {{kGnuC17Keywords}, "restrict", SC_C_RESTRICT},
      {{kGnuC17Keywords}, "__restrict", SC_C_RESTRICT},
      {{kGnuC17Keywords}, "_Bool", BOOL},
      {{kGnuC17Keywords}, "__typeof__", GNU_TYPEOF},
      {{kGnuC17Keywords}, "_Float128", GNU_FLOATN},
      {{kGnuC17Keywords}, "__asm__", GNU_ASM},
      {{kGnuC17Keywords}, "__builtin_offsetof", GNU_OFFSETOF},
      {{kGnuC17Keywords}, "_Static_assert", C11_STATIC_ASSERT},
      {{kGnuC17Keywords}, "__thread", C11_THREAD_LOCAL},
  };
  // The empty configuration name makes settings_for skip Configurations::apply, so only the row's
  // own properties are set. A count other than one token stops that row before tokens[0] is read.
  for (const KeywordCase& c : cases) {
    const LexResult r = lex_all(c.word, settings_for("", c.properties));
    ASSERT_EQ(r.tokens.size(), 1u) << c.word;
    EXPECT_EQ(r.tokens[0].code, c.token) << c.word;
  }
}

// Here no property is listed by hand: the named configuration alone decides whether "class" is a
// keyword.
TEST(Keywords, ConfigurationsSwitchCppKeywordsOn) {
  EXPECT_EQ(lex_all("class", settings_for("ansi_c")).tokens[0].code, IDENTIFIER);
  EXPECT_EQ(lex_all("class", settings_for("msvc50_c++")).tokens[0].code, CLASS);
}

// "s" follows struct and lexes as TYPEDEFname although no scope declares it. "T" is TYPEDEFname
// only because the type list declares it in the ScopeStack, and "x" stays IDENTIFIER.
TEST(TypeNames, WordAfterStructAndTypeNamesOfTheScopes) {
  const LexResult r = lex_all("struct s T x", settings_for("gcc12_c"), nullptr, {"T"});
  EXPECT_EQ(codes_of(r), (std::vector<int>{STRUCT, TYPEDEFname, TYPEDEFname, IDENTIFIER}));
}

// "<?" and ">?" are single tokens. A "<" right after the type name T becomes TEMPLATE_LT, while
// the same "<" after the plain identifier e stays LT.
TEST(Operators, MinMaxAndTemplateLess) {
  const LexResult r = lex_all("a <? b >? c T < d e < f", settings_for("gcc12_c"), nullptr, {"T"});
  EXPECT_EQ(codes_of(r), (std::vector<int>{IDENTIFIER, GNU_MIN_OP, IDENTIFIER, GNU_MAX_OP, IDENTIFIER, TYPEDEFname,
                                           TEMPLATE_LT, IDENTIFIER, IDENTIFIER, LT, IDENTIFIER}));
}

// Under gcc12_c, "::" comes back as two COLON tokens; the gcc272_c++ configuration turns it into
// the single CLCL token.
TEST(Operators, ColonColonIsOneTokenInCppOnly) {
  EXPECT_EQ(codes_of(lex_all("a::b", settings_for("gcc12_c"))), (std::vector<int>{IDENTIFIER, COLON, COLON, IDENTIFIER}));
  EXPECT_EQ(codes_of(lex_all("a::b", settings_for("gcc272_c++"))), (std::vector<int>{IDENTIFIER, CLCL, IDENTIFIER}));
}

// The code follows the spelling: a leading 0 gives OCTALconstant and 0x gives HEXconstant, while a
// suffix such as UL keeps INTEGERconstant. The binary exponent in 0x1p-3 makes it
// FLOATINGconstant.
TEST(Constants, KindsBySpelling) {
  const LexResult r = lex_all("12 012 0x1f 1.5 1e3 0x1p-3 'a' L\"s\" 10UL .5f", settings_for("gcc12_c"));
  EXPECT_EQ(codes_of(r), (std::vector<int>{INTEGERconstant, OCTALconstant, HEXconstant, FLOATINGconstant,
                                           FLOATINGconstant, FLOATINGconstant, CHARACTERconstant, STRINGliteral,
                                           INTEGERconstant, FLOATINGconstant}));
}

// One directive row: the input text, the file name the lexer must end with, and the line number
// the directive sets.
struct DirectiveCase {
  const char* text;
  const char* name;
  int line;
};

// The rows cover gcc's flags after the name, the "#line" spelling, a doubled backslash and an
// escaped quote. A directive with no name keeps "m.c", the original registered first.
TEST(Directives, NameIsTheQuotedStringWithEscapesUndone) {
  const DirectiveCase cases[] = {
      {"# 5 \"a b.c\"\nx", "a b.c", 5},
      {"# 1 \"a.h\" 1 3 4\nx", "a.h", 1},
      {"# 0 \"<built-in>\"\nx", "<built-in>", 0},
      {"#line 7 \"z.c\"\nx", "z.c", 7},
      {"# 3 \"dir\\\\sub\\\"q.c\"\nx", "dir\\sub\"q.c", 3},
      {"# 9\nx", "m.c", 9},
      {"#line 12\nx", "m.c", 12},
  };
  // A fresh FileTable for each row, with m.c registered first, so the files one row names never
  // show up in another.
  for (const DirectiveCase& c : cases) {
    FileTable files;
    files.register_original("m.c");
    const LexResult r = lex_all(c.text, settings_for("gcc12_c"), &files);
    EXPECT_EQ(r.file_name, c.name) << c.text;
    EXPECT_EQ(r.file_line, c.line) << c.text;
    // The token after the directive lies on line N of that file.
    ASSERT_EQ(r.tokens.size(), 1u);
    // token_line is a running count over the whole input; position_of maps it back to a file index
    // and a line within that file, and both must match what the directive set.
    const FilePosition at = files.position_of(r.tokens[0].line);
    EXPECT_EQ(files.file(static_cast<std::size_t>(at.file)).name, c.name) << c.text;
    EXPECT_EQ(at.line, c.line) << c.text;
  }
}

// gcc -g names the working directory in a marker of its own, second in
// its output: no file, and the lines after it stay those of the file before.
TEST(Directives, WorkingDirectoryMarkerIsNoFile) {
  FileTable files;
  files.register_original("d.c");
  const LexResult r =
      lex_all("# 0 \"d.c\"\n# 0 \"/some/dir//\"\n# 0 \"<built-in>\"\n# 1 \"d.c\"\nx", settings_for("gcc12_c"), &files);
  // Only d.c and <built-in> are entries: the directory marker adds none, and the second "d.c"
  // finds entry 0 again.
  ASSERT_EQ(files.file_count(), 2u);
  EXPECT_EQ(files.file(1).name, "<built-in>");
  EXPECT_EQ(r.file_name, "d.c");
  EXPECT_EQ(r.pass_through.size(), 4u);  // still written for the compiler
}

// Each line starting with # is queued in pass_through, tagged with the lexer's running line count,
// the same count token_line carries. So the #ident queued at 4 comes right after the int token at
// 3.
TEST(Directives, EveryHashLineIsQueuedWithItsLine) {
  const LexResult r = lex_all("int a;\n#pragma weak b\n# 4 \"m.c\"\nint\n#ident \"x\"", settings_for("gcc12_c"));
  ASSERT_EQ(r.pass_through.size(), 3u);
  EXPECT_EQ(r.pass_through[0].line, 1u);
  EXPECT_EQ(r.pass_through[0].text, "#pragma weak b\n");
  EXPECT_EQ(r.pass_through[1].line, 2u);
  EXPECT_EQ(r.pass_through[2].line, 4u);
  EXPECT_EQ(r.pass_through[2].text, "#ident \"x\"\n");  // the newline is added at the end of input
  EXPECT_EQ(r.tokens.size(), 4u);
  EXPECT_EQ(r.tokens[3].line, 3u);
}

// Both comments are skipped. The token lines of b and d (1 and 2) count every newline, including
// the one inside the block comment, yet file_line stays at 1.
TEST(Comments, SkippedAndCountedAsLines) {
  const LexResult r = lex_all("a /* x\ny */ b // c\nd", settings_for("gcc12_c"));
  ASSERT_EQ(r.tokens.size(), 3u);
  EXPECT_EQ(r.tokens[1].line, 1u);
  EXPECT_EQ(r.tokens[2].line, 2u);
  // Newlines in comments do not advance the line within the file.
  EXPECT_EQ(r.file_line, 1);
}

// An unclosed block comment runs to the end of input, so "int y;" is swallowed and only the three
// tokens before it remain.
TEST(Comments, OpenAtEndOfInputEndsThere) {
  const LexResult r = lex_all("int x; /* never closed\n int y;", settings_for("gcc12_c"));
  EXPECT_EQ(codes_of(r), (std::vector<int>{INT, IDENTIFIER, SEMICOLON}));
}

// The stray character yields no token. The warning on stderr names it by its hex code and is the
// only text written.
TEST(OddCharacters, WarnedAndDropped) {
  const LexResult r = lex_all("a @ b", settings_for("gcc12_c"));
  EXPECT_EQ(codes_of(r), (std::vector<int>{IDENTIFIER, IDENTIFIER}));
  EXPECT_EQ(r.errors, "\n\n***Lexer warning:  unrecognized character 0x40\n\n");
}

// A quote with no partner on its line is dropped with a warning and lexing restarts after it. So
// abc and x come back as identifiers and both ints survive.
TEST(OddCharacters, UnterminatedLiteralsDoNotSwallowTheFile) {
  const LexResult r = lex_all("\"abc\nint 'x\nint", settings_for("gcc12_c"));
  EXPECT_EQ(codes_of(r), (std::vector<int>{IDENTIFIER, INT, IDENTIFIER, INT}));
  EXPECT_NE(r.errors.find("0x22"), std::string::npos);
  EXPECT_NE(r.errors.find("0x27"), std::string::npos);
}

// At the end, line_text holds the last line exactly as spelled, leading blanks and tab included.
TEST(CurrentLine, HoldsTheTokensAndBlanksOfTheLine) {
  const LexResult r = lex_all("int a;\n  int\tb = 2;", settings_for("gcc12_c"));
  EXPECT_EQ(r.line_text, "  int\tb = 2;");
}

// The directive, the blanks and the comment add nothing. Only token spellings, joined with nothing
// between them, feed the checksum.
TEST(Checksum, OverTheSpellingsOnly) {
  const LexResult r = lex_all("# 1 \"m.c\"\nint  x /* c */ = 1 ;\n", settings_for("gcc12_c"));
  EXPECT_EQ(r.checksum, checksum_of("intx=1;"));
}

// The line form of __asm takes the rest of the line as one STRINGliteral, its leading blank kept.
// The braced form gives the sequence checked below, up to RC, after which y lexes normally.
TEST(MicrosoftAssembler, LineAndBlock) {
  const RunSettings ms = settings_for("msvc50_c");
  const LexResult line = lex_all("__asm mov eax, 1\nx", ms);
  EXPECT_EQ(codes_of(line), (std::vector<int>{MS_ASM, STRINGliteral, IDENTIFIER}));
  EXPECT_EQ(line.tokens[1].text, " mov eax, 1");
  const LexResult block = lex_all("__asm { mov eax, 1\n int 3 } y", ms);
  EXPECT_EQ(codes_of(block), (std::vector<int>{MS_ASM, STRINGliteral, LC, STRINGliteral, RC, IDENTIFIER}));
}

// Inside __declspec( ), dllexport and thread are the keywords MS_DLLEXPORT and MS_THREAD. Once the
// parentheses close, the same word dllexport lexes as IDENTIFIER.
TEST(MicrosoftDeclspec, WordsOfTheAttributeState) {
  const LexResult r = lex_all("__declspec(dllexport) __declspec(thread) int dllexport;", settings_for("msvc50_c"));
  EXPECT_EQ(codes_of(r), (std::vector<int>{MS_DECLSPEC, LP, MS_DLLEXPORT, RP, MS_DECLSPEC, LP, MS_THREAD, RP, INT,
                                           IDENTIFIER, SEMICOLON}));
}

}  // namespace
}  // namespace spanlight::testing
