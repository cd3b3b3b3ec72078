// Plans of the C/C++ build process on the installed gcc tool options file:
// the exact preprocess, instcc and compile commands, the filter, dependency
// files, temporary files, the offset name, failures and the -k fallback.
#include <gtest/gtest.h>

#include "build_fixture.h"
#include "driver/shell.h"

namespace spanlight::driver {
namespace {

using testing::GccBuild;
using testing::kFilterFile;
using testing::kInstcc;
using testing::Words;
namespace fs = std::filesystem;

// A command that does not link hands what it has of a link to the compiler
// all the same (which warns about an object, fails on a missing file): the
// compile that makes the output gets those words, once, before its -x.
TEST(Plan, CompileOnlyPassesItsLinkWordsToTheCompile) {
  GccBuild t;
  t.source("a.c");
  ASSERT_TRUE(t.run({"gcc", "-c", "-O2", "a.c", "/arch:AVX", "-lm", "-Wl,-z,now", "-o", "a.o"})) << t.error();
  ASSERT_EQ(t.runs.size(), 3u);
  EXPECT_EQ(t.commands(2), (Words{"gcc", "-c", "-O2", "/arch:AVX", "-lm", "-Wl,-z,now", "-x", "cpp-output",
                                  "/cwd/a.instr.i", "-o", "a.o"}));
  // The preprocessing does not see them.
  EXPECT_EQ(t.commands(0), (Words{"gcc", "-E", "-C", "-D__SPANLIGHT__", "-O2", "-x", "c", "a.c", "-o", "a.i"}));
}

TEST(Plan, CompileOnlyPreprocessesInstrumentsAndCompilesTheInstrumentedText) {
  GccBuild t;
  t.source("src/a.c");
  t.state.instrumenter_options.add_flag("-met");
  ASSERT_TRUE(t.run({"gcc", "-c", "-O2", "-DX=1", "-Iinc", "-g", "src/a.c", "-o", "obj/a.o"})) << t.error();
  ASSERT_EQ(t.runs.size(), 3u);
  EXPECT_EQ(t.commands(0), (Words{"gcc", "-E", "-C", "-D__SPANLIGHT__", "-O2", "-DX=1", "-Iinc", "-g", "-x", "c", "src/a.c",
                                  "-o", "obj/a.i"}));
  // The parser configuration, then what the run-time library's
  // configuration (posix) asks of instcc.
  EXPECT_EQ(t.commands(1), (Words{kInstcc, "-cdc", "-met", "-config:gcc12_c", "-set:inline_probes", "src/a.c", "obj/a.i",
                                  "obj/a.instr.i", "/cwd/obj/a.cwm", kFilterFile, "cov033a1b2c4src_a_c"}));
  EXPECT_EQ(t.commands(2),
            (Words{"gcc", "-c", "-O2", "-g", "-x", "cpp-output", "/cwd/obj/a.instr.i", "-o", "obj/a.o"}));
  // Both intermediate files are temporary: registered while they are made,
  // gone when the plan is done.
  EXPECT_EQ(t.runs[1].temporary, (Words{"obj/a.i", "obj/a.instr.i"}));
  EXPECT_TRUE(t.temp_files.files().empty());
  const InputFile& file = t.build->files()[0];
  EXPECT_TRUE(file.instrumented);
  EXPECT_EQ(file.names, (Words{"src/a.c", "obj/a.i", "obj/a.instr.i", "obj/a.o"}));
  EXPECT_EQ(file.kinds, (Words{"source", "preprocessed", "preprocessed", "object"}));
  EXPECT_TRUE(t.printed("spanrun: Executing plans\n"
                        "spanrun: Executing command: gcc -E -C -D__SPANLIGHT__ -O2 -DX=1 -Iinc -g -x c src/a.c -o obj/a.i \n"
                        "spanrun: Instrumenting     [src/a.c]\n"));
  EXPECT_TRUE(t.printed("spanrun: Using parser configuration flags `-config:gcc12_c'\n"));
}

TEST(Plan, CxxSourcesUseTheirOwnCommandsAndExtensions) {
  GccBuild t("g++");
  t.source("b.cc");
  ASSERT_TRUE(t.run({"g++", "-c", "-std=c++17", "b.cc"})) << t.error();
  ASSERT_EQ(t.runs.size(), 3u);
  EXPECT_EQ(t.commands(0), (Words{"g++", "-E", "-C", "-D__SPANLIGHT__", "-std=c++17", "-x", "c++", "b.cc", "-o", "b.ii"}));
  EXPECT_EQ(t.commands(1)[2], "-config:gcc12_c++");
  EXPECT_EQ(t.commands(1)[6], "b.instr.ii");
  EXPECT_EQ(t.commands(2), (Words{"g++", "-c", "-std=c++17", "-x", "c++-cpp-output", "/cwd/b.instr.ii", "-o", "b.o"}));
}

TEST(Plan, FilteredSourceIsCompiledFromItsOwnText) {
  GccBuild t("gcc", "EXCLUDE gen/*\n");
  t.source("a.c");
  t.source("gen/b.c");
  ASSERT_TRUE(t.run({"gcc", "-c", "-DX", "a.c", "gen/b.c"})) << t.error();
  ASSERT_EQ(t.runs.size(), 4u);
  EXPECT_EQ(t.commands(1)[0], kInstcc);
  EXPECT_EQ(t.commands(3), (Words{"gcc", "-c", "-DX", "-x", "c", "gen/b.c", "-o", "b.o"}));
  EXPECT_TRUE(t.printed("spanrun: File `gen/b.c' is filtered from instrumentation\n"));
  EXPECT_TRUE(t.files.exists("/cwd/a.cwm"));
  EXPECT_FALSE(t.files.exists("/cwd/b.cwm"));
  EXPECT_FALSE(t.build->files()[1].instrumented);
}

TEST(Plan, OnlyFilteredSourcesRunTheOriginalCommand) {
  GccBuild t("gcc", "EXCLUDE *\n");
  t.source("a.c");
  ASSERT_TRUE(t.run({"gcc", "-c", "a.c"})) << t.error();
  ASSERT_EQ(t.runs.size(), 1u);
  EXPECT_EQ(t.commands(0), (Words{"gcc", "-c", "a.c"}));
}

TEST(Plan, TemporaryFilesGoAfterEachFilesPlan) {
  GccBuild t;
  t.source("a.c");
  t.source("b.c");
  ASSERT_TRUE(t.run({"gcc", "-c", "a.c", "b.c"})) << t.error();
  ASSERT_EQ(t.runs.size(), 6u);
  EXPECT_EQ(t.runs[4].temporary, (Words{"b.i", "b.instr.i"}));  // a.c's are gone
  EXPECT_TRUE(t.temp_files.files().empty());
}

// -MD and -MMD name the dependency file and its target after the output:
// the preprocessing into a temporary file gets the names the compile of the
// source would have used.
TEST(Plan, DependencyFilesKeepTheirNamesAndTargets) {
  struct Case {
    Words flags;
    Words expected;  // the dependency words of the preprocessing
  };
  const Case cases[] = {
      {{"-MD"}, {"-MD", "-MQ", "x/foo.o", "-MF", "x/foo.d"}},
      {{"-MMD", "-MP"}, {"-MMD", "-MP", "-MQ", "x/foo.o", "-MF", "x/foo.d"}},
      {{"-MMD", "-MF", "deps/a.d"}, {"-MMD", "-MF", "deps/a.d", "-MQ", "x/foo.o"}},
      {{"-MD", "-MT", "tgt"}, {"-MD", "-MT", "tgt", "-MF", "x/foo.d"}},
      {{"-MT", "tgt", "-MD", "-MFf.d"}, {"-MT", "tgt", "-MD", "-MFf.d"}},
      {{"-Wp,-MD,w.d"}, {"-Wp,-MD,w.d"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    GccBuild t;
    t.source("a.c");
    Words command = {"gcc", "-c", "a.c", "-o", "x/foo.o"};
    command.insert(command.end(), c.flags.begin(), c.flags.end());
    ASSERT_TRUE(t.run(command)) << t.error();
    Words expected = {"gcc", "-E", "-C", "-D__SPANLIGHT__"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.insert(expected.end(), {"-x", "c", "a.c", "-o", "x/foo.i"});
    EXPECT_EQ(t.commands(0), expected) << ::testing::PrintToString(c.flags);
    // The compile of the instrumented text writes no dependencies.
    EXPECT_EQ(t.commands(2), (Words{"gcc", "-c", "-x", "cpp-output", "/cwd/x/foo.instr.i", "-o", "x/foo.o"}));
  }
}

// A module's map and temporary files are named after the source, unless the
// command names an object whose base name is another: then after the
// object, so that two objects of one source in one directory (static and
// position-independent, made side by side by make -j) share nothing.
TEST(Plan, ModuleFilesFollowANamedObject) {
  struct Case {
    Words command;
    Words names;  // preprocessed, instrumented, map
  };
  const Case cases[] = {
      {{"gcc", "-c", "src/blocksort.c"}, {"blocksort.i", "blocksort.instr.i", "/cwd/blocksort.cwm"}},
      {{"gcc", "-c", "src/blocksort.c", "-o", "o/blocksort.o"},
       {"o/blocksort.i", "o/blocksort.instr.i", "/cwd/o/blocksort.cwm"}},
      {{"gcc", "-fPIC", "-c", "src/blocksort.c", "-o", "blocksort.sho"},
       {"blocksort.sho.i", "blocksort.sho.instr.i", "/cwd/blocksort.sho.cwm"}},
      {{"gcc", "-c", "src/blocksort.c", "-o", "d/blocksort.c.o"},
       {"d/blocksort.c.i", "d/blocksort.c.instr.i", "/cwd/d/blocksort.c.cwm"}},
      {{"gcc", "-c", "src/blocksort.c", "-o", "example64.o"},
       {"example64.i", "example64.instr.i", "/cwd/example64.cwm"}},
  };
  for (const Case& c : cases) {
    GccBuild t;
    t.source("src/blocksort.c");
    ASSERT_TRUE(t.run(c.command)) << t.error();
    const Words& instcc = t.commands(1);
    ASSERT_EQ(instcc.size(), 10u);
    EXPECT_EQ((Words{instcc[5], instcc[6], instcc[7]}), c.names) << ::testing::PrintToString(c.command);
  }
}

TEST(Plan, OffsetNameFromAccessTimeAndTypedName) {
  struct Case {
    std::string typed;
    std::int64_t access_time;
    std::string expected;
  };
  const Case cases[] = {
      {"src\\a.c", 0x33a1b2c4, "cov033a1b2c4src_a_c"},
      {"../x-y/b.c", 0x5f, "cov05f___x_y_b_c"},
      {"c.c", 0, "cov00c_c"},
  };
  for (const Case& c : cases) {
    GccBuild t;
    t.source(c.typed, c.access_time);
    InputFile file;
    file.names = {c.typed};
    std::string name;
    t.build = std::make_unique<CBuildProcess>(t.context, *t.tool, t.profile, ToolCommandLine({"gcc"}));
    ASSERT_TRUE(t.build->offset_name(file, name));
    EXPECT_EQ(name, c.expected);
  }
}

TEST(Plan, AssembleOnlyStopsAtAssembly) {
  GccBuild t;
  t.source("a.c");
  ASSERT_TRUE(t.run({"gcc", "-S", "a.c"})) << t.error();
  ASSERT_EQ(t.runs.size(), 3u);
  EXPECT_EQ(t.commands(2), (Words{"gcc", "-S", "-x", "cpp-output", "/cwd/a.instr.i", "-o", "a.s"}));
}

TEST(Plan, PreprocessedInputIsInstrumentedAsItIs) {
  GccBuild t;
  t.source("pp/a.i");
  ASSERT_TRUE(t.run({"gcc", "-c", "pp/a.i"})) << t.error();
  ASSERT_EQ(t.runs.size(), 2u);
  EXPECT_EQ(t.commands(0), (Words{kInstcc, "-cdc", "-config:gcc12_c", "-set:inline_probes", "pp/a.i", "pp/a.i",
                                  "a.instr.i",
                                  "/cwd/a.cwm", kFilterFile, "cov033a1b2c4pp_a_i"}));
  EXPECT_EQ(t.runs[0].temporary, (Words{"a.instr.i"}));  // the input is not temporary
}

TEST(Plan, FailuresStopTheRunWithTheirText) {
  struct Case {
    std::string program;  // which program fails, with which code
    int code;
    std::string error;
    std::size_t runs;
  };
  const Case cases[] = {
      {"instcc", 250, "Couldn't execute probeweave: Command exited with code 250", 2},
      {"gcc", 2, "Command exited with code 2", 1},
  };
  for (const Case& c : cases) {
    GccBuild t;
    t.source("a.c");
    t.source("b.c");
    t.exit_codes[c.program] = c.code;
    EXPECT_FALSE(t.run({"gcc", "-c", "a.c", "b.c"}));
    EXPECT_EQ(t.error(), c.error);
    EXPECT_EQ(t.runs.size(), c.runs) << "the first failing step stops everything";
    EXPECT_TRUE(t.temp_files.files().empty());
  }
}

TEST(Plan, ConstructionFailures) {
  {
    GccBuild t;  // no such source: the compiler says so, in the original command
    t.source("a.c");
    EXPECT_TRUE(t.run({"gcc", "-c", "a.c", "missing.c"})) << t.error();
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_EQ(t.commands(0), (Words{"gcc", "-c", "a.c", "missing.c"}));
  }
  {
    GccBuild t;
    t.source("a.c");
    t.profile.instrumenter_kind = 7;
    EXPECT_FALSE(t.run({"gcc", "-c", "a.c"}));
    EXPECT_EQ(t.error(), "Internal error: can't find probeweave info for coverage analysis");
  }
  {
    GccBuild t;
    t.source("a.c");
    t.tool = std::make_unique<ToolOptionsFile>(t.files, t.out.messages);
    t.files.add("/t/cc", "[attributes]\nbuild_process=c/c++\nrtil_config=posix\nsource.c=.c\npreprocessed.c=.i\n"
                         "object=.o\n[patterns]\n-c compile_only\n.+\\.c file=source lang=c input\n"
                         ".+\\.z file=source input\n.+\\.w file=weird input\n[commands]\n"
                         "source.c,preprocessed cpp %cmd_input% > %cmd_output%\n");
    ASSERT_TRUE(t.tool->load("/t/cc"));
    EXPECT_FALSE(t.run({"cc", "-c", "a.c"}));
    EXPECT_EQ(t.error(), "Internal error: tool options file `/t/cc' has no command to convert between "
                         "preprocessed.c and object");
    EXPECT_TRUE(t.runs.empty()) << "plans are built before any runs";
    t.source("x.z");
    EXPECT_FALSE(t.run({"cc", "-c", "x.z"}));
    EXPECT_EQ(t.error(), "Internal error: file `x.z' has unknown language");
    t.source("x.w");
    EXPECT_FALSE(t.run({"cc", "-c", "x.w"}));
    EXPECT_EQ(t.error(), "Internal error: unknown type weird for file x.w");
  }
}

TEST(Plan, RedirectedPreprocessingWritesToItsOutput) {
  GccBuild t;
  t.source("a.c");
  t.tool = std::make_unique<ToolOptionsFile>(t.files, t.out.messages);
  t.files.add("/t/cc", "[attributes]\nbuild_process=c/c++\nrtil_config=posix\nsource.c=.c\npreprocessed.c=.i\n"
                       "object=.o\n[patterns]\n-c compile_only\n.+\\.c file=source lang=c input\n[commands]\n"
                       "source.c,preprocessed cpp -D%pre_define% %cmd_input% > %cmd_output%\n"
                       "preprocessed.c,object cc -c %cmd_input% -o %cmd_output%\n");
  ASSERT_TRUE(t.tool->load("/t/cc"));
  ASSERT_TRUE(t.run({"cc", "-c", "a.c"})) << t.error();
  ASSERT_EQ(t.runner.calls.size(), 3u);
  EXPECT_EQ(t.runner.calls[0].arguments, (Words{"cpp", "-D__SPANLIGHT__", "a.c"}));
  EXPECT_EQ(t.runner.calls[0].output_file, "a.i");
}

// The -k fallback through the shell: a source instcc cannot parse fails the
// build, and with -k the original command runs instead.
class KeepGoing : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    fs::current_path(dir_.file(""));
    fs::create_directories("home/tool-options");
    for (const auto& entry : fs::directory_iterator(SPANLIGHT_TOOL_OPTIONS_DIR))
      fs::copy_file(entry.path(), "home/tool-options/" + entry.path().filename().string());
    fs::copy_file(std::string(SPANLIGHT_TOOL_OPTIONS_DIR) + "/cw_options", "home/cw_options");
    fs::copy_file(std::string(SPANLIGHT_TOOL_OPTIONS_DIR) + "/cw_filter", "home/cw_filter");
    dir_.write("a.c", "int main(void) { return 0; }\n");
    environment_.variables["CW_HOME"] = fs::absolute("home").string();
    runner_.behaviour = [](const testing::FakeRunner::Call& call) {
      return call.arguments.front().find("/lib/instcc") != std::string::npos ? 250 : 0;
    };
  }
  void TearDown() override { fs::current_path(saved_); }
  int run(Words words) {
    words.insert(words.begin(), "spanrun");
    Shell shell(ShellServices{messages_, files_, environment_, runner_, temp_files_, false});
    return shell.run(words);
  }

  spanlight::testing::TempDir dir_;
  fs::path saved_;
  testing::FakeEnvironment environment_;
  testing::FakeRunner runner_;
  SystemFileSystem files_;
  TempFiles temp_files_;
  std::ostringstream text_;
  Messages messages_{text_};
};

TEST_F(KeepGoing, ParseFailureFailsTheBuildOrRunsTheOriginalCommand) {
  EXPECT_EQ(run({"-q", "gcc", "-c", "a.c"}), 1);
  EXPECT_EQ(text_.str(), "spanrun error: Couldn't execute probeweave: Command exited with code 250\n");
  ASSERT_EQ(runner_.calls.size(), 2u);

  runner_.calls.clear();
  text_.str("");
  EXPECT_EQ(run({"-q", "-k", "gcc", "-c", "a.c"}), 0);
  EXPECT_EQ(text_.str(),
            "spanrun error: Couldn't execute probeweave: Command exited with code 250\n"
            "spanrun warning: Instrumentation failed, so executing original command\n");
  ASSERT_EQ(runner_.calls.size(), 3u);
  EXPECT_EQ(runner_.calls[2].arguments, (Words{"gcc", "-c", "a.c"}));
  EXPECT_FALSE(fs::exists("a.i"));
}

}  // namespace
}  // namespace spanlight::driver
