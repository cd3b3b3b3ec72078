// Classification of a C/C++ command by a tool options file.
#include <gtest/gtest.h>

#include "driver/c_build_process.h"
#include "driver/rtil_config.h"
#include "driver/temp_files.h"
#include "driver/tool_options.h"
#include "fakes.h"

namespace spanlight::driver {
namespace {

using testing::CapturedMessages;
using testing::FakeEnvironment;
using testing::FakeFileSystem;
using testing::FakeRunner;
using Words = std::vector<std::string>;

// Each [patterns] line is a regular expression followed by the attributes that a matching word
// gets. Patterns with `_` accept two separate words, as the tests pass `-x c`, `-L D2`, `-l z` and
// `-o obj/a.o`. With embedded=1 the value comes from the (.+) group of the same word, as in
// -Foout/a.o. The -Fx, -Fy, -mnone, -empty*, -no* and .z lines drive the error and warning tests.
const char kTool[] =
    "[attributes]\n"
    "build_process=c/c++\n"
    "rtil_config=posix\n"
    "parser_config.c=-config:gcc12_c\n"
    "source.c=.c\n"
    "source.c++=.cpp\n"
    "preprocessed.c=.i\n"
    "preprocessed.c++=.ii\n"
    "assembly=.s\n"
    "object=.o\n"
    "library=.a\n"
    "executable\n"
    "library_path_env_var=LIBS\n"
    "[patterns]\n"
    "-c compile_only\n"
    "-S assemble_only\n"
    "-E preprocess_only\n"
    "--version reject\n"
    "-o_(.+) untyped_output_file embedded=1\n"
    "-Fo(.+) output_file=object embedded=1\n"
    "-Fe(.+) output_file=executable embedded=1\n"
    "-Fd(.+) output_dir=object embedded=1\n"
    "-Fx(.+) output_file=nothing embedded=1\n"
    "-Fy(.+) output_file embedded=1\n"
    "-x_c force_file start type=source lang=c\n"
    "-x_c\\+\\+ force_file start lang=c++\n"
    "-x_none force_file stop\n"
    "-first(.+) file=object force_file start type=source lang=c input embedded=1\n"
    "-L_?(.+) library_dir link embedded=1\n"
    "-l_?(.+) library_ref link embedded=1\n"
    "-shared output_is_dll link\n"
    "-m32 use_rtil_config=win32-msvc\n"
    "-mnone use_rtil_config\n"
    "-ansi parser_config_set=c;-config:ansi_c|c++;-config:std_c++\n"
    "-gnu parser_config_add=c++;-config:gnu_keywords|c;-config:gnu_keywords\n"
    "-emptyset parser_config_set=;x|c\n"
    "-emptyadd parser_config_add=c\n"
    "-noset parser_config_set\n"
    "-noadd parser_config_add\n"
    "-old warning=-old_is_deprecated\n"
    ".+\\.c file=source lang=c input link\n"
    ".+\\.cpp file=source lang=c++ input\n"
    ".+\\.i file=preprocessed lang=c input\n"
    ".+\\.o file=object input\n"
    ".+\\.a file=library input\n"
    ".+\\.z file=source input\n"
    "-.* cc_flag\n";

// Wires the fakes into a BuildContext and loads the tool text from the fake disk. Each classify
// builds a new CBuildProcess, but the state, the environment and the captured output persist
// across calls on one fixture, so printed searches everything written since construction.
struct Classifier {
  FakeFileSystem files;
  FakeEnvironment environment;
  FakeRunner runner;
  TempFiles temp_files;
  CapturedMessages out;
  DriverState state;
  AnalysisProfile profile;
  BuildContext context{out.messages, files, environment, runner, temp_files, state, nullptr};
  // Declared after files and out because it is built from them, and members are initialised in
  // declaration order.
  ToolOptionsFile tool{files, out.messages};
  std::unique_ptr<CBuildProcess> build;

  // EXPECT rather than ASSERT: a tool text that fails to load is reported, but the test goes on.
  explicit Classifier(const std::string& text = kTool) {
    files.add("/h/tool-options/cc", text);
    EXPECT_TRUE(tool.load("/h/tool-options/cc")) << tool.last_error();
  }
  bool classify(const Words& words) {
    build = std::make_unique<CBuildProcess>(context, tool, profile, ToolCommandLine(words));
    return build->classify();
  }
  std::string error() const { return build->last_error(); }
  bool printed(const std::string& line) const { return out.str().find(line) != std::string::npos; }
  // The typed_name of each classified file, in the order the build holds them, for comparison with
  // the command's own order.
  Words file_names() const {
    Words names;
    for (const InputFile& f : build->files()) names.push_back(f.typed_name());
    return names;
  }
};

TEST(Classify, ToolAndPrefixRecords) {
  Classifier t;
  t.state.build_prefix = {"ccache", "-s"};
  ASSERT_TRUE(t.classify({"cc", "-c", "a.c"})) << t.error();
  const auto& records = t.build->records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].words, (Words{"ccache", "-s"}));
  EXPECT_EQ(records[0].attributes.entries().size(), 1u);
  EXPECT_TRUE(records[0].attributes.has("pfx"));
  EXPECT_EQ(records[1].words, (Words{"cc"}));
  EXPECT_TRUE(records[1].attributes.has("tool"));
  EXPECT_TRUE(records[1].attributes.has("covmap_cc"));  // no offset module compiler set
  EXPECT_EQ(records[2].words, (Words{"-c"}));

  Classifier u;
  u.state.covmap_cc = "gcc";
  ASSERT_TRUE(u.classify({"cc", "-c", "a.c"}));
  // u has no build prefix, so records()[0] here is the tool record.
  EXPECT_FALSE(u.build->records()[0].attributes.has("covmap_cc"));

  // A second [attributes] section appended after the patterns still adds to the attributes.
  Classifier v(std::string(kTool) + "[attributes]\ndefault_covmap_compiler=gcc\n");
  ASSERT_TRUE(v.classify({"cc", "-c", "a.c"}));
  EXPECT_FALSE(v.build->records()[0].attributes.has("covmap_cc"));
}

TEST(Classify, NoArgumentsAndUnknownArguments) {
  // This tool has no catch-all `-.*` line, so -cx matches nothing. The -c pattern does not take it
  // either, because a pattern must match the whole word.
  Classifier t("[attributes]\nrtil_config=posix\n[patterns]\n-c compile_only\n.+\\.c file=source lang=c\n");
  EXPECT_FALSE(t.classify({"cc"}));
  EXPECT_EQ(t.error(), "Build tool `cc'specified with no arguments");
  EXPECT_FALSE(t.classify({"cc", "-c", "-cx", "a.c"}));
  EXPECT_EQ(t.error(), "Unrecognized option in command line: -cx");
}

// The RTIL configuration comes from the tool's rtil_config attribute, which a use_rtil_config
// pattern overrides, which DriverState.rtil_config_name overrides in turn. The chosen
// configuration supplies fields such as library_file and mutex_type.
TEST(Classify, RtilConfiguration) {
  Classifier t;
  ASSERT_TRUE(t.classify({"cc", "-c", "a.c"}));
  ASSERT_NE(t.build->rtil_config(), nullptr);
  EXPECT_EQ(t.build->rtil_config()->name, "posix");
  EXPECT_EQ(t.build->rtil_config()->library_file, "libspanrun.a");
  EXPECT_TRUE(t.printed("spanrun: Using RTIL configuration `posix'\n"));

  ASSERT_TRUE(t.classify({"cc", "-m32", "-c", "a.c"}));  // use_rtil_config
  EXPECT_EQ(t.build->rtil_config()->name, "win32-msvc");
  EXPECT_EQ(t.build->rtil_config()->mutex_type, "CRITICAL_SECTION");

  t.state.rtil_config_name = "posix";  // -rtil-config wins over use_rtil_config
  ASSERT_TRUE(t.classify({"cc", "-m32", "-c", "a.c"}));
  EXPECT_EQ(t.build->rtil_config()->name, "posix");

  // An unknown name fails classification. The name is cleared afterwards so that later calls on t
  // fall back to the tool's choice.
  t.state.rtil_config_name = "vms";
  EXPECT_FALSE(t.classify({"cc", "-c", "a.c"}));
  EXPECT_EQ(t.error(), "Unknown RTIL configuration name `vms'");
  t.state.rtil_config_name.clear();

  // The use_rtil_config on -mnone has no value, which is reported as an error in the tool file
  // rather than in the command.
  EXPECT_FALSE(t.classify({"cc", "-mnone", "-c", "a.c"}));
  EXPECT_EQ(t.error(), "Internal error: tool options file `/h/tool-options/cc' has no config name specified for use_rtil_config");

  // This tool names no RTIL configuration at all; only a name from DriverState lets classification
  // succeed.
  Classifier u("[patterns]\n-c compile_only\n");
  EXPECT_FALSE(u.classify({"cc", "-c"}));
  EXPECT_EQ(u.error(), "Internal error: tool options file `/h/tool-options/cc' does not contain the RTIL configuration name");
  u.state.rtil_config_name = "win32-msvc";
  EXPECT_TRUE(u.classify({"cc", "-c"}));
}

// stage() records how far the command goes: 5 for a full link, 3 for -c, 2 for -S and 1 for -E.
// When several appear the last word wins, and a reject pattern such as --version marks the whole
// command as rejected.
TEST(Classify, Stages) {
  Classifier t;
  ASSERT_TRUE(t.classify({"cc", "a.c"}));
  EXPECT_EQ(t.build->stage(), 5);
  ASSERT_TRUE(t.classify({"cc", "-c", "a.c"}));
  EXPECT_EQ(t.build->stage(), 3);
  ASSERT_TRUE(t.classify({"cc", "-S", "a.c"}));
  EXPECT_EQ(t.build->stage(), 2);
  ASSERT_TRUE(t.classify({"cc", "-E", "a.c"}));
  EXPECT_EQ(t.build->stage(), 1);
  EXPECT_TRUE(t.build->files().empty());  // the original command runs as it stands
  ASSERT_TRUE(t.classify({"cc", "-c", "-S", "a.c"}));  // the last one counts
  EXPECT_EQ(t.build->stage(), 2);
  ASSERT_TRUE(t.classify({"cc", "--version"}));
  EXPECT_TRUE(t.build->rejected());
}

// Files keep command order, and -O2 is skipped. Each file's pattern sets its kind and language,
// and the Got file messages follow the same order.
TEST(Classify, InputFileRecords) {
  Classifier t;
  ASSERT_TRUE(t.classify({"cc", "-c", "a.c", "-O2", "sub/b.cpp", "x.i", "y.o", "libz.a"}));
  EXPECT_EQ(t.file_names(), (Words{"a.c", "sub/b.cpp", "x.i", "y.o", "libz.a"}));
  const auto& files = t.build->files();
  EXPECT_EQ(files[0].kinds, (Words{"source"}));
  EXPECT_EQ(files[0].language(), "c");
  EXPECT_FALSE(files[0].attributes.has("link"));  // `file` removes `link` from a source
  EXPECT_EQ(files[1].language(), "c++");
  EXPECT_EQ(files[2].current_kind(), "preprocessed");
  EXPECT_EQ(files[3].current_kind(), "object");
  EXPECT_TRUE(files[3].attributes.has("link"));  // and adds it to objects and libraries
  EXPECT_TRUE(files[4].attributes.has("link"));
  // Libraries carry input as well as the link they gain from file.
  EXPECT_TRUE(files[4].attributes.has("input"));
  EXPECT_TRUE(t.printed("spanrun: Got file `a.c'\nspanrun: Got file `sub/b.cpp'\n"));
}

// -x c forces kind source and language c on every later file until -x none, so b.o becomes a c
// source without link, and c.cpp is read as c. -x c++ forces only the language, so d.c stays a
// source by its own pattern. a.o comes before any -x and keeps its object kind.
TEST(Classify, ForcedKindsAndLanguages) {
  Classifier t;
  ASSERT_TRUE(t.classify({"cc", "-c", "a.o", "-x", "c", "b.o", "c.cpp", "-x", "c++", "d.c", "-x", "none", "e.c"}));
  const auto& files = t.build->files();
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0].current_kind(), "object");
  EXPECT_EQ(files[1].current_kind(), "source");
  EXPECT_EQ(files[1].language(), "c");
  EXPECT_FALSE(files[1].attributes.has("link"));
  EXPECT_EQ(files[2].language(), "c");
  EXPECT_EQ(files[3].current_kind(), "source");  // -x c++ forces no kind
  EXPECT_EQ(files[3].language(), "c++");
  EXPECT_EQ(files[4].language(), "c");
}

// -firstx.o both names a file through its embedded group and starts forcing. x.o still gets object
// kind and link from file=object.
TEST(Classify, FileBeforeForceFile) {
  Classifier t;
  ASSERT_TRUE(t.classify({"cc", "-c", "-firstx.o", "a.o"}));
  const auto& files = t.build->files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].typed_name(), "x.o");
  EXPECT_EQ(files[0].current_kind(), "object");  // the forcing applies from the next file on
  EXPECT_TRUE(files[0].attributes.has("link"));
  EXPECT_EQ(files[1].current_kind(), "source");
  EXPECT_EQ(files[1].language(), "c");
}

// -Foout/a.o sets the object file and, from its path, the object directory out. The later -Fdobj
// replaces that directory, with a warning.
TEST(Classify, TypedOutputFilesAndDirectories) {
  Classifier t;
  ASSERT_TRUE(t.classify({"cc", "-c", "-Foout/a.o", "-Fdobj", "a.c"}));
  EXPECT_EQ(t.build->output_file(FileKind::kObject), "out/a.o");
  EXPECT_EQ(t.build->output_directory(FileKind::kObject), "obj");
  EXPECT_TRUE(t.printed("spanrun warning: Multiple output directories specified for type `object'\n"));
  EXPECT_TRUE(t.printed("spanrun: Using `out' as output directory\n"));
  EXPECT_TRUE(t.printed("spanrun: Using `out/a.o' as output filename\n"));

  Classifier u;
  // Of two -Fo words the last wins, with a warning. b.o has no directory part, so the object
  // directory stays empty.
  ASSERT_TRUE(u.classify({"cc", "-c", "-Foa.o", "-Fob.o", "x.c"}));
  EXPECT_EQ(u.build->output_file(FileKind::kObject), "b.o");
  EXPECT_TRUE(u.printed("spanrun warning: Multiple output files specified for type `object'\n"));
  EXPECT_EQ(u.build->output_directory(FileKind::kObject), "");

  // output_file=nothing names a kind the tool does not know, and output_file without a value names
  // no kind; both are internal errors.
  EXPECT_FALSE(u.classify({"cc", "-Fxa", "x.c"}));
  EXPECT_EQ(u.error(), "Internal error: unknown file type `nothing'");
  EXPECT_FALSE(u.classify({"cc", "-Fya", "x.c"}));
  EXPECT_EQ(u.error(), "Internal error: no output file type specified");
}

// -o takes the kind of the command's last stage: object under -c, executable with no stage option,
// assembly under -S. The directory comes from the name's path, so it is obj for obj/a.o and empty
// for prog.
TEST(Classify, UntypedOutputFileTakesTheStagesKind) {
  Classifier t;
  ASSERT_TRUE(t.classify({"cc", "-c", "a.c", "-o", "obj/a.o"}));
  EXPECT_EQ(t.build->untyped_output_file(), "obj/a.o");
  EXPECT_EQ(t.build->output_file(FileKind::kObject), "obj/a.o");
  EXPECT_EQ(t.build->output_directory(FileKind::kObject), "obj");
  EXPECT_TRUE(t.printed("spanrun: Using `obj/a.o' as output filename\n"));

  ASSERT_TRUE(t.classify({"cc", "a.c", "-o", "prog"}));
  EXPECT_EQ(t.build->output_file(FileKind::kExecutable), "prog");
  EXPECT_EQ(t.build->output_file(FileKind::kObject), "");
  EXPECT_EQ(t.build->output_directory(FileKind::kExecutable), "");

  ASSERT_TRUE(t.classify({"cc", "-S", "a.c", "-o", "a.s"}));
  EXPECT_EQ(t.build->output_file(FileKind::kAssembly), "a.s");

  // Of two -o words the last is kept, with a warning.
  ASSERT_TRUE(t.classify({"cc", "-o", "a", "a.c", "-o", "b"}));
  EXPECT_EQ(t.build->output_file(FileKind::kExecutable), "b");
  EXPECT_TRUE(t.printed("spanrun warning: Multiple output files specified in command\n"));
}

// -l searches only the directories given by -L words before it, in order. -lm comes before -L D2,
// so D2/libm.a is not found. In the second command, -lz finds D1/libz.a ahead of D3's copy. An
// unmatched -l is reported as a message, not an error.
TEST(Classify, LibraryReferencesSearchEarlierDirectoriesOnly) {
  Classifier t;
  t.files.add("D2/libm.a");
  ASSERT_TRUE(t.classify({"cc", "-LD1", "-lm", "-L", "D2", "a.o"}));
  EXPECT_EQ(t.build->library_directories(), (Words{"D1", "D2"}));
  EXPECT_TRUE(t.build->referenced_libraries().empty());
  EXPECT_TRUE(t.printed("spanrun: Adding `D1' to library path\n"));
  EXPECT_TRUE(t.printed("spanrun: No match for -lm\n"));

  t.files.add("D1/libz.a");
  t.files.add("D3/libz.a");
  ASSERT_TRUE(t.classify({"cc", "-LD0", "-L", "D1", "-LD3", "-l", "z", "-lm", "a.o"}));
  EXPECT_EQ(t.build->referenced_libraries(), (Words{"D1/libz.a"}));
  EXPECT_TRUE(t.printed("spanrun: Using `D1/libz.a' as -lz\n"));
}

// The variable named by library_path_env_var is split on ';', and empty entries are dropped.
TEST(Classify, LibraryPathVariable) {
  Classifier t;
  t.environment.variables["LIBS"] = "c:\\lib;;d:\\more;";
  ASSERT_TRUE(t.classify({"cc", "a.o"}));
  EXPECT_EQ(t.build->library_path(), (Words{"c:\\lib", "d:\\more"}));
}

// -shared sets output_is_dll; a warning attribute prints its value as a spanrun warning.
TEST(Classify, OutputIsDllAndWarnings) {
  Classifier t;
  ASSERT_TRUE(t.classify({"cc", "-shared", "-old", "a.o"}));
  EXPECT_TRUE(t.build->output_is_dll());
  EXPECT_TRUE(t.printed("spanrun warning: -old_is_deprecated\n"));
}

// parser_config entries are language;flags pairs separated by '|'. set replaces a language's flags
// and add appends them after a comma. A language that has no parser_config.LANG attribute reports
// no flags at all.
TEST(Classify, ParserConfiguration) {
  Classifier t;
  ASSERT_TRUE(t.classify({"cc", "-c", "a.c"}));
  EXPECT_EQ(t.build->parser_flags("c"), "-config:gcc12_c");
  EXPECT_FALSE(t.build->parser_flags("c++").has_value());

  // add on a language without flags begins with a comma
  ASSERT_TRUE(t.classify({"cc", "-gnu", "-c", "a.c"}));
  EXPECT_EQ(t.build->parser_flags("c"), "-config:gcc12_c,-config:gnu_keywords");
  EXPECT_EQ(t.build->parser_flags("c++"), ",-config:gnu_keywords");
  EXPECT_TRUE(t.printed("spanrun: Adding flags `-config:gnu_keywords' to parser configuration for `c++'\n"));

  // -ansi comes after -gnu, so its set discards the flags that -gnu added.
  ASSERT_TRUE(t.classify({"cc", "-gnu", "-ansi", "-c", "a.c"}));
  EXPECT_EQ(t.build->parser_flags("c"), "-config:ansi_c");
  EXPECT_EQ(t.build->parser_flags("c++"), "-config:std_c++");
  EXPECT_TRUE(t.printed("spanrun: Resetting parser configuration for `c' to `-config:ansi_c'\n"));

  // Each malformed or valueless set and add only warns, and the c flags stay as the tool gave
  // them.
  ASSERT_TRUE(t.classify({"cc", "-emptyset", "-emptyadd", "-noset", "-noadd", "-c", "a.c"}));
  EXPECT_EQ(t.build->parser_flags("c"), "-config:gcc12_c");
  EXPECT_TRUE(t.printed("spanrun warning: Empty entry in parser_config_set attribute in `/h/tool-options/cc'\n"));
  EXPECT_TRUE(t.printed("spanrun warning: Missing flags in parser_config_set attribute in `/h/tool-options/cc'\n"));
  EXPECT_TRUE(t.printed("spanrun warning: Missing flags in parser_config_add attribute in `/h/tool-options/cc'\n"));
  EXPECT_TRUE(t.printed("spanrun warning: parser_config_set attribute used without value in `/h/tool-options/cc'\n"));
  EXPECT_TRUE(t.printed("spanrun warning: parser_config_add attribute used without value in `/h/tool-options/cc'\n"));
}

// output_name joins three parts: the output directory for the kind, the input's stem without its
// directory, and the extension for the kind (chosen by language for preprocessed files). So
// src/a.c with -Fdobj gives obj/a.i and obj/a.o, and the c++ file gives .ii.
TEST(Classify, OutputNaming) {
  Classifier t;
  ASSERT_TRUE(t.classify({"cc", "-c", "src/a.c", "lib/b.cpp", "-Fdobj", "c.z"}));
  const auto& files = t.build->files();
  std::string name;
  ASSERT_TRUE(t.build->output_name(files[0], FileKind::kPreprocessed, name));
  EXPECT_EQ(name, "obj/a.i");
  ASSERT_TRUE(t.build->output_name(files[0], FileKind::kObject, name));
  EXPECT_EQ(name, "obj/a.o");
  ASSERT_TRUE(t.build->output_name(files[1], FileKind::kPreprocessed, name));
  EXPECT_EQ(name, "obj/b.ii");
  ASSERT_TRUE(t.build->output_name(files[0], FileKind::kExecutable, name));
  EXPECT_EQ(name, "a");  // the executable's extension is empty
  // c.z matched a pattern with no lang, so no preprocessed extension can be chosen for it.
  EXPECT_FALSE(t.build->output_name(files[2], FileKind::kPreprocessed, name));
  EXPECT_EQ(t.error(), "Internal error: file `c.z' has unknown language");

  // a named output file of the kind is used instead; preprocessed files go
  // to the executable's directory when the object's has none
  ASSERT_TRUE(t.classify({"cc", "src/a.c", "-o", "bin/prog"}));
  // The executable has an -o name in directory bin and the object has no directory, so a.i lands
  // in bin and a.o in the current directory.
  ASSERT_TRUE(t.build->output_name(t.build->files()[0], FileKind::kPreprocessed, name));
  EXPECT_EQ(name, "bin/a.i");
  ASSERT_TRUE(t.build->output_name(t.build->files()[0], FileKind::kObject, name));
  EXPECT_EQ(name, "a.o");
  ASSERT_TRUE(t.build->output_name(t.build->files()[0], FileKind::kExecutable, name));
  EXPECT_EQ(name, "bin/prog");

  // A tool with only a source.c extension cannot name preprocessed or object outputs; the error
  // names the missing key.
  Classifier u("[attributes]\nrtil_config=posix\nsource.c=.c\n[patterns]\n.+\\.c file=source lang=c input\n");
  ASSERT_TRUE(u.classify({"cc", "a.c"}));
  EXPECT_FALSE(u.build->output_name(u.build->files()[0], FileKind::kPreprocessed, name));
  EXPECT_EQ(u.error(), "Internal error: tool options file `/h/tool-options/cc' has no file extension for type preprocessed.c");
  EXPECT_FALSE(u.build->output_name(u.build->files()[0], FileKind::kObject, name));
  EXPECT_EQ(u.error(), "Internal error: tool options file `/h/tool-options/cc' has no file extension for type object");
}

// Under -E nothing is instrumented, so execute runs the command once exactly as typed, without the
// ccache build prefix.
TEST(Classify, ExecuteRunsTheOriginalCommandWhenNothingIsInstrumented) {
  Classifier t;
  t.state.build_prefix = {"ccache"};
  ASSERT_TRUE(t.classify({"cc", "-E", "a.c"}));
  EXPECT_TRUE(t.build->execute());
  EXPECT_TRUE(t.printed("spanrun: Executing original command\n"));
  ASSERT_EQ(t.runner.calls.size(), 1u);
  EXPECT_EQ(t.runner.calls[0].arguments, (Words{"cc", "-E", "a.c"}));
  EXPECT_TRUE(t.build->original_command_started());

  // With no input files the command still runs, with a warning; a non-zero exit makes execute
  // fail, and the code appears in the error.
  ASSERT_TRUE(t.classify({"cc", "-O2"}));
  t.runner.next_exit_code = 2;
  EXPECT_FALSE(t.build->execute());
  EXPECT_EQ(t.error(), "Command exited with code 2");
  EXPECT_TRUE(t.printed("spanrun warning: No input files specified\n"));
}

// arg_env_var names a variable whose words join the command, so CCOPTS=-E makes the stage 1.
// Classification removes the variable and execute puts it back for the run; watched lets the fake
// runner record the environment each call saw.
TEST(Classify, OriginalCommandRestoresTheArgumentVariable) {
  Classifier t(std::string(kTool) + "[attributes]\narg_env_var=CCOPTS\ncommand_file_syntax=msvc\n");
  t.environment.variables["CCOPTS"] = "-E";
  t.runner.watched = &t.environment;
  ASSERT_TRUE(t.classify({"cc", "a.c"}));
  EXPECT_EQ(t.build->stage(), 1);
  EXPECT_FALSE(t.environment.get("CCOPTS").has_value());
  EXPECT_TRUE(t.build->execute());
  ASSERT_EQ(t.runner.calls.size(), 1u);
  // -E is not added to the run's words; the option reaches the command only through the restored
  // variable.
  EXPECT_EQ(t.runner.calls[0].arguments, (Words{"cc", "a.c"}));
  EXPECT_EQ(t.runner.calls[0].environment.at("CCOPTS"), "-E");
}

}  // namespace
}  // namespace spanlight::driver
