// The driver's command line, settings files, tool match, user
// settings, messages, exit codes, the -k fallback and temporary files.
#include "driver/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "driver/c_build_process.h"
#include "driver/temp_files.h"
#include "fakes.h"
#include "temp_dir.h"

namespace spanlight::driver {
namespace {

using testing::FakeEnvironment;
using testing::FakeRunner;
using Words = std::vector<std::string>;
namespace fs = std::filesystem;

// Minimal tool options: attributes, then pattern lines with a regular expression followed by its
// actions. --version maps to reject, so that command runs unchanged; -E marks a preprocess-only
// command.
const char kToolOptions[] =
    "[attributes]\n"
    "build_process=c/c++\n"
    "rtil_config=posix\n"
    "command_file_pattern=^@(.*)$\n"
    "command_file_syntax=gnu\n"
    "source.c=.c\n"
    "preprocessed.c=.i\n"
    "object=.o\n"
    "[patterns]\n"
    "-c compile_only\n"
    "-E preprocess_only\n"
    "--version reject\n"
    "-o_(.+) untyped_output_file embedded=1\n"
    ".+\\.c file=source lang=c input\n"
    ".+\\.o file=object input\n";

class ShellTest : public ::testing::Test {
 protected:
  // Builds a fresh home with a filter, a cw_options and one tool options file. The tests then run
  // from work, so a cw_options in the current directory is found only when a test writes one
  // there.
  void SetUp() override {
    saved_directory_ = fs::current_path();
    fs::current_path(dir_.file(""));
    fs::create_directories("home/tool-options");
    fs::create_directories("work");
    home_ = fs::absolute("home").string();
    environment_.variables["CW_HOME"] = home_;
    write("home/cw_filter", "EXCLUDE /usr/include/*\n");
    // The first tool regex allows a leading path, such as /usr/bin/cc. ccache and distcc are
    // accepted as build prefixes.
    write("home/cw_options", "tool (.*/)?cc cc\ntool cl cl\nprefix ccache\nprefix distcc\n");
    write("home/tool-options/cc", kToolOptions);
    fs::current_path("work");
  }
  // The current directory belongs to the whole process, so it must be restored before the
  // temporary directory goes away.
  void TearDown() override { fs::current_path(saved_directory_); }

  // Binary mode keeps the text byte-exact; the temporary stream closes at the end of the
  // statement, before any run reads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

  // Each call makes a new Shell over the same services, so runner_ calls, temp_files_ and the
  // text_ output build up across runs unless a test clears them.
  int run(Words words) {
    words.insert(words.begin(), "spanrun");
    shell_ = std::make_unique<Shell>(
        ShellServices{messages_, files_, environment_, runner_, temp_files_, /*install_interrupt_handler=*/false});
    return shell_->run(words);
  }
  std::string out() const { return text_.str(); }
  bool printed(const std::string& line) const { return out().find(line) != std::string::npos; }
  // With no newline left, rfind returns npos and npos + 1 wraps to 0, so the whole text is
  // returned.
  std::string last_line() const {
    std::string text = out();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
  }

  spanlight::testing::TempDir dir_;
  fs::path saved_directory_;
  std::string home_;
  FakeEnvironment environment_;
  FakeRunner runner_;
  SystemFileSystem files_;
  TempFiles temp_files_;
  std::ostringstream text_;
  // Declared after text_ so that the stream exists when Messages is constructed.
  Messages messages_{text_};
  std::unique_ptr<Shell> shell_;
};

const char kUsageStart[] =
    "\nusage: spanrun [ <options> ] <compiler> <compiler flags ... >\n\n"
    "General options:\n"
    "    -options <f>     Use <f> as options file\n";

TEST_F(ShellTest, NoWordsPrintsBannerAndUsage) {
  // With no words the driver prints the banner and usage, exits 0 and runs nothing. The usage ends
  // with the -remote line and leaves -no-remove out, although that option is accepted.
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(out().rfind("Spanlight build driver spanrun", 0), 0u);
  EXPECT_TRUE(printed(kUsageStart));
  EXPECT_TRUE(printed("    -covmap-opts <opts> Specify options to pass to covmap compiler\n\nJava options:\n"));
  EXPECT_EQ(last_line(), "    -remote          Send results to daemon");
  EXPECT_FALSE(printed("-no-remove"));
  EXPECT_TRUE(runner_.calls.empty());
}

TEST_F(ShellTest, QuietHelpPrintsNothing) {
  // -q suppresses the banner and the usage as well.
  EXPECT_EQ(run({"-q"}), 0);
  EXPECT_EQ(out(), "");
}

TEST_F(ShellTest, HelpOptionsAndMissingValuesPrintUsage) {
  for (const char* option : {"-h", "-?", "-help"}) {
    text_.str("");
    EXPECT_EQ(run({option, "cc", "-c", "a.c"}), 0) << option;
    EXPECT_TRUE(printed(kUsageStart)) << option;
    EXPECT_TRUE(runner_.calls.empty());
  }
  // An option that needs a value but comes last gets the usage and exit 0 rather than an error.
  for (const char* option : {"-options", "-filter", "-rtil-config", "-covmap-cc", "-covmap-opts"}) {
    text_.str("");
    EXPECT_EQ(run({"-v", option}), 0) << option;
    EXPECT_TRUE(printed(kUsageStart)) << option;
  }
}

TEST_F(ShellTest, HomeVariableIsCheckedBeforeAnyOption) {
  environment_.variables.erase("CW_HOME");
  // The missing CW_HOME is reported even though -silent was given.
  EXPECT_EQ(run({"-silent", "cc", "-c", "a.c"}), 1);
  EXPECT_EQ(out(), "spanrun error: The CW_HOME environment variable must be set before running spanrun\n");
}

TEST_F(ShellTest, InvocationNameAsTypedAndProgramName) {
  shell_ = std::make_unique<Shell>(ShellServices{messages_, files_, environment_, runner_, temp_files_, false});
  environment_.variables.erase("CW_HOME");
  // The message names the program exactly as it was typed, while the prefix stays "spanrun error".
  EXPECT_EQ(shell_->run({"/opt/bin/spanrun.exe", "cc"}), 1);
  EXPECT_EQ(out(), "spanrun error: The CW_HOME environment variable must be set before running /opt/bin/spanrun.exe\n");
}

TEST_F(ShellTest, UnknownOptionBeforeTheCompiler) {
  EXPECT_EQ(run({"-x", "cc", "-c", "a.c"}), 1);
  EXPECT_TRUE(printed("spanrun error: Unrecognized option: -x\nRun `spanrun -help' to see the usage.\n")) << out();
  text_.str("");
  EXPECT_EQ(run({"-q", "--x", "cc"}), 1);  // the hint shows with the error
  EXPECT_EQ(out(), "spanrun error: Unrecognized option: --x\nRun `spanrun -help' to see the usage.\n");
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_TRUE(printed("    -h, -?, -help    Help (print this list)\n"));
}

// A relative CW_HOME names the same place wherever the build goes next.
TEST_F(ShellTest, RelativeHomeIsMadeAbsolute) {
  // Resolved against work, ../home is the same directory as home_.
  environment_.variables["CW_HOME"] = "../home";
  EXPECT_EQ(run({"cc", "-E", "a.c"}), 0) << out();
  EXPECT_EQ(shell_->state().home, home_);
}

TEST_F(ShellTest, QuietAndSilentLevels) {
  // With -q before -v, the output is only the error line.
  EXPECT_EQ(run({"-q", "-v", "cc", "-c", "a.c", "-bad"}), 1);
  EXPECT_EQ(out(), "spanrun error: Unrecognized option in command line: -bad\n");
  text_.str("");
  // -silent hides the error line too, while the exit code stays 1.
  EXPECT_EQ(run({"-silent", "cc", "-c", "a.c", "-bad"}), 1);
  EXPECT_EQ(out(), "");
  text_.str("");
  EXPECT_EQ(run({"-silent", "-q", "cc", "-bad"}), 1);  // the last one wins
  EXPECT_EQ(out(), "spanrun error: Unrecognized option in command line: -bad\n");
}

TEST_F(ShellTest, VerboseNamesTheFilesFound) {
  // --version matches the reject pattern, so the original command runs once, unchanged. The
  // verbose lines name each settings file found.
  EXPECT_EQ(run({"-v", "cc", "--version"}), 0);
  EXPECT_TRUE(printed("spanrun: User options file [" + home_ + "/cw_options]\n"));
  EXPECT_TRUE(printed("spanrun: Filter file       [" + home_ + "/cw_filter]\n"));
  EXPECT_TRUE(printed("spanrun: Tool options file [" + home_ + "/tool-options/cc]\n"));
  EXPECT_TRUE(printed("spanrun: Executing original command\n"));
  EXPECT_EQ(shell_->state().instrumenter_options.values.at("filter_file"), home_ + "/cw_filter");
  ASSERT_EQ(runner_.calls.size(), 1u);
  EXPECT_EQ(runner_.calls[0].arguments, (Words{"cc", "--version"}));
}

TEST_F(ShellTest, CoverageOptionsAndCovmapOptions) {
  // Coverage flags are kept in the order given, and the two -covmap-opts values are joined with a
  // space. -rtil-wait clears rtil_start and -rtil-no-vulture clears rtil_vulture.
  EXPECT_EQ(run({"-mcc", "-met", "-s", "-html", "-dc", "-rtil-wait", "-rtil-no-vulture", "-covmap-cc", "gcc-12",
                 "-covmap-opts", "A", "-covmap-opts", "B", "-rtil-config", "posix", "-k", "-no-remove", "cc", "-E", "a.c"}),
            0);
  const DriverState& state = shell_->state();
  EXPECT_EQ(state.instrumenter_options.flags, (Words{"-mcc", "-met", "-s", "-html", "-dc"}));
  EXPECT_TRUE(state.coverage_level_given);
  EXPECT_FALSE(state.rtil_start);
  EXPECT_FALSE(state.rtil_vulture);
  EXPECT_EQ(state.covmap_cc, "gcc-12");
  EXPECT_EQ(state.covmap_opts, "A B");
  EXPECT_EQ(state.rtil_config_name, "posix");
  EXPECT_TRUE(state.keep_going);
  EXPECT_TRUE(state.no_remove);
}

TEST_F(ShellTest, CoverageLevelSetting) {
  // This cw_options is written in work, so it is found before the one under home. CDC becomes the
  // lower-case flag -cdc, a level given on the command line replaces it, and sc adds no flag.
  write("cw_options", "tool cc cc\ncoverage_level CDC\n");
  EXPECT_EQ(run({"cc", "-E", "a.c"}), 0);
  EXPECT_EQ(shell_->state().instrumenter_options.flags, (Words{"-cdc"}));
  EXPECT_EQ(run({"-bc", "cc", "-E", "a.c"}), 0);
  EXPECT_EQ(shell_->state().instrumenter_options.flags, (Words{"-bc"}));
  write("cw_options", "tool cc cc\ncoverage_level sc\n");
  EXPECT_EQ(run({"cc", "-E", "a.c"}), 0);
  EXPECT_TRUE(shell_->state().instrumenter_options.flags.empty());
}

TEST_F(ShellTest, JavaSettingsOnlyForTheJavaBuildProcess) {
  // Host, port, results mode and monitor mode become flags only for javac. Exit is 1 because the
  // Java path does not run here. The command-line -remote and -monitor take the place of LOCAL and
  // no-monitor, and a cc command keeps only the coverage level.
  write("cw_options",
        "tool cc cc\ntool javac javac\ncoverage_level fc\nhost_site h1\nport_number 77\n"
        "results_mode LOCAL\nmonitor_mode no-monitor\n");
  write(home_ + "/tool-options/javac", "[attributes]\nbuild_process=java\n[patterns]\n.+\\.java file=source\n");
  EXPECT_EQ(run({"javac", "A.java"}), 1);  // the Java path runs later
  EXPECT_EQ(shell_->state().instrumenter_options.flags,
            (Words{"-host", "h1", "-port", "77", "-local", "-no-monitor", "-fc"}));
  EXPECT_EQ(run({"-remote", "-monitor", "javac", "A.java"}), 1);
  EXPECT_EQ(shell_->state().instrumenter_options.flags, (Words{"-remote", "-monitor", "-host", "h1", "-port", "77", "-fc"}));
  EXPECT_EQ(run({"cc", "-E", "a.c"}), 0);
  EXPECT_EQ(shell_->state().instrumenter_options.flags, (Words{"-fc"}));
}

TEST_F(ShellTest, DefaultCovmapCompiler) {
  // A second [attributes] section adds default_covmap_compiler. It sets covmap_cc in the state but
  // no covmap_cc attribute on the first record, and -covmap-cc overrides it.
  write(home_ + "/tool-options/cc", std::string(kToolOptions) + "[attributes]\ndefault_covmap_compiler=gcc\n");
  // a.c is not there: the original command runs, after the settings.
  EXPECT_EQ(run({"cc", "-c", "a.c"}), 0);
  EXPECT_EQ(shell_->state().covmap_cc, "gcc");
  auto* build = dynamic_cast<CBuildProcess*>(shell_->build_process());
  ASSERT_NE(build, nullptr);
  EXPECT_FALSE(build->records()[0].attributes.has("covmap_cc"));
  EXPECT_EQ(run({"-covmap-cc", "clang", "cc", "-c", "a.c"}), 0);
  EXPECT_EQ(shell_->state().covmap_cc, "clang");
}

TEST_F(ShellTest, ToolMatchIsAnchored) {
  EXPECT_EQ(run({"cl.exe", "/c", "a.c"}), 1);
  EXPECT_EQ(last_line(), "spanrun error: Could not find any tool entry in `" + home_ +
                             "/cw_options' to match tool `cl.exe'");
  EXPECT_EQ(run({"/usr/bin/cc", "-E", "a.c"}), 0);
  EXPECT_EQ(runner_.calls.back().arguments, (Words{"/usr/bin/cc", "-E", "a.c"}));
}

TEST_F(ShellTest, BuildPrefix) {
  // Words from the prefix up to the tool word form the build prefix. They become a record marked
  // pfx, and the original command is run without them.
  EXPECT_EQ(run({"-v", "ccache", "-x1", "cc", "-E", "a.c"}), 0);
  EXPECT_TRUE(printed("spanrun: Using build prefix `ccache'\n"));
  EXPECT_TRUE(printed("spanrun: Argument to build prefix: `-x1'\n"));
  EXPECT_EQ(shell_->state().build_prefix, (Words{"ccache", "-x1"}));
  const auto& records = shell_->build_process()->records();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0].words, (Words{"ccache", "-x1"}));
  EXPECT_TRUE(records[0].attributes.has("pfx"));
  EXPECT_TRUE(records[1].attributes.has("tool"));
  // the original command leaves the prefix out
  EXPECT_EQ(runner_.calls.back().arguments, (Words{"cc", "-E", "a.c"}));

  // distcc and ccache are both prefixes and x is no tool, so no build command is left. gcc2 is
  // neither a prefix nor a tool.
  EXPECT_EQ(run({"distcc", "ccache", "x"}), 1);
  EXPECT_EQ(last_line(), "spanrun error: Prefix used with no build command");
  EXPECT_EQ(run({"gcc2", "cc"}), 1);
  EXPECT_EQ(last_line(), "spanrun error: Could not find any tool entry in `" + home_ +
                             "/cw_options' to match tool `gcc2'");
}

TEST_F(ShellTest, SettingsFilesSearchOrder) {
  // With no cw_options in work, the one in the user's home directory is used. The filter file,
  // missing from that home directory, falls back to CW_HOME.
  environment_.variables["HOME"] = dir_.file("user");
  fs::create_directories(dir_.file("user"));
  write(dir_.file("user/cw_options"), "tool cc cc\n");
  EXPECT_EQ(run({"-v", "cc", "-E", "a.c"}), 0);
  EXPECT_EQ(shell_->user_options_file(), dir_.file("user/cw_options"));
  EXPECT_EQ(shell_->filter_file(), home_ + "/cw_filter");

  // A cw_options in the current directory comes before the home directory one and is reported by
  // its relative name.
  write("cw_options", "tool cc cc\n");
  EXPECT_EQ(run({"cc", "-E", "a.c"}), 0);
  EXPECT_EQ(shell_->user_options_file(), "cw_options");

  // HOMEDRIVE and HOMEPATH come before HOME
  environment_.variables["HOMEDRIVE"] = dir_.file("");
  environment_.variables["HOMEPATH"] = "user";
  write(dir_.file("user/cw_filter"), "");
  EXPECT_EQ(run({"cc", "-E", "a.c"}), 0);
  EXPECT_EQ(shell_->filter_file(), dir_.file("user/cw_filter"));
}

TEST_F(ShellTest, NoHomeDirectoryIsSkipped) {
  // The fake environment sets no home variables, so the home directory step is skipped with
  // verbose notes and the run goes on.
  EXPECT_EQ(run({"-v", "cc", "-E", "a.c"}), 0);
  EXPECT_TRUE(printed("spanrun: Cannot access cw_options file in user's home directory.\n"));
  EXPECT_TRUE(printed("spanrun: Cannot access cw_filter file in user's home directory.\n"));
}

TEST_F(ShellTest, SettingsFilesNotFound) {
  // Found neither in work nor under CW_HOME, the missing cw_options is fatal.
  fs::remove(home_ + "/cw_options");
  EXPECT_EQ(run({"-v", "cc", "-c", "a.c"}), 1);
  EXPECT_TRUE(printed("spanrun: Unable to find cw_options\n"));
  // The error, then the places it looked in.
  EXPECT_TRUE(printed("spanrun error: Cound not find cw_options file\nLooked for cw_options in: cw_options, " + home_ +
                      "/cw_options\n"))
      << out();

  // A filter_file setting is searched in the current directory, then under CW_HOME; when found in
  // work it is stored as an absolute path.
  write("cw_options", "tool cc cc\nfilter_file my_filter\n");
  EXPECT_EQ(run({"cc", "-c", "a.c"}), 1);
  EXPECT_TRUE(printed("spanrun error: Cound not find cw_filter file\n"));
  EXPECT_EQ(last_line(), "Looked for my_filter in: my_filter, " + home_ + "/my_filter");
  write("my_filter", "");
  EXPECT_EQ(run({"cc", "-E", "a.c"}), 0);
  EXPECT_EQ(shell_->filter_file(), fs::absolute("my_filter").string());

  // The default filter file missing from all places is fatal too.
  fs::remove(home_ + "/cw_filter");
  write("cw_options", "tool cc cc\n");
  EXPECT_EQ(run({"cc", "-c", "a.c"}), 1);
  EXPECT_TRUE(printed("spanrun error: Cound not find cw_filter file\n"));
  // named directly, a filter file need not exist
  EXPECT_EQ(run({"-filter", "none/such", "cc", "-E", "a.c"}), 0);
}

TEST_F(ShellTest, OptionsFileNamedDirectly) {
  // A file named with -options is opened directly and kept by the name given.
  write("mine", "tool cc cc\n");
  EXPECT_EQ(run({"-options", "mine", "cc", "-E", "a.c"}), 0);
  EXPECT_EQ(shell_->user_options_file(), "mine");
  EXPECT_EQ(run({"-options", "none", "cc", "-E", "a.c"}), 1);
  EXPECT_EQ(last_line(), "spanrun error: Couldn't open file none");
}

TEST_F(ShellTest, BuildProcessAttribute) {
  // A missing and an unknown build_process are reported with differently quoted file names, and
  // both messages are compared exactly.
  write(home_ + "/tool-options/cc", "[attributes]\nrtil_config=posix\n");
  EXPECT_EQ(run({"cc", "-c", "a.c"}), 1);
  EXPECT_EQ(last_line(), "spanrun error: Tool options file `" + home_ + "/tool-options/cc' is corrupt (no build process)");
  write(home_ + "/tool-options/cc", "[attributes]\nbuild_process=fortran\n");
  EXPECT_EQ(run({"cc", "-c", "a.c"}), 1);
  EXPECT_EQ(last_line(), "spanrun error: Tool options file " + home_ +
                             "/tool-options/cc is corrupt (unknown build process \"fortran\")");
}

TEST(ShellEntry, NoShellObject) {
  std::ostringstream text;
  Messages messages(text);
  // Without a Shell, run_driver reports an internal error with a bare "error:" prefix and exits 1.
  EXPECT_EQ(run_driver(nullptr, {"spanrun"}, messages), 1);
  EXPECT_EQ(text.str(), "error: Internal error: no Shell object was created\n");
}

// Bad input: each failure gives its message, exit code 1, and removes the
// temporary files of the run.
TEST_F(ShellTest, BadInputRemovesTemporaryFiles) {
  // setup picks how to spoil the settings. "syntax" writes a build_process line with a stray word,
  // and "unreadable" turns cw_options in work into a directory.
  struct Case {
    Words words;
    std::string setup;  // which file to spoil
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"-y", "cc"}, "", "Unrecognized option: -y"},
      {{"cc", "-c", "a.c"}, "syntax", "Bad options file syntax in `" + home_ + "/tool-options/cc' at line 2"},
      {{"cc", "-c", "@missing.rsp"}, "", "Couldn't open command file `missing.rsp'"},
      {{"cc", "-c", "a.c"}, "unreadable", "Couldn't read file cw_options"},
  };
  // Each case registers one temporary file and one directory before the run. After the failure
  // both must be gone, the list must be empty and nothing may have run. remove_all clears the
  // directory made for the next case.
  for (const Case& c : cases) {
    write(home_ + "/tool-options/cc", c.setup == "syntax" ? "[attributes]\nbuild_process=c/c++ x\n" : kToolOptions);
    if (c.setup == "unreadable") fs::create_directory("cw_options");  // found, but cannot be read
    write("scratch.i", "temporary");
    fs::create_directory("scratch.d");
    temp_files_.add_file("scratch.i");
    temp_files_.add_directory("scratch.d");
    text_.str("");
    EXPECT_EQ(run(c.words), 1) << c.error;
    EXPECT_TRUE(printed("spanrun error: " + c.error + "\n")) << out();
    EXPECT_FALSE(fs::exists("scratch.i")) << c.error;
    EXPECT_FALSE(fs::exists("scratch.d")) << c.error;
    EXPECT_TRUE(temp_files_.files().empty());
    EXPECT_TRUE(runner_.calls.empty());
    fs::remove_all("cw_options");
  }
}

TEST_F(ShellTest, NoRemoveKeepsTemporaryFiles) {
  // With -no-remove the file survives the failure, but the list of temporary files is still
  // cleared.
  write("scratch.i", "temporary");
  temp_files_.add_file("scratch.i");
  EXPECT_EQ(run({"-no-remove", "cc", "-bad"}), 1);
  EXPECT_TRUE(fs::exists("scratch.i"));
  EXPECT_TRUE(temp_files_.files().empty());  // the list is emptied all the same
}

TEST_F(ShellTest, KeepGoingRunsTheOriginalCommand) {
  // Under -k a classification failure gives the error, then the warning, then runs the original
  // command with @args.rsp unexpanded. The command's exit code 0 becomes the driver's.
  write("args.rsp", "-c a.c");
  EXPECT_EQ(run({"-k", "cc", "@args.rsp", "-bad"}), 0);
  EXPECT_TRUE(printed("spanrun error: Unrecognized option in command line: -bad\n"
                      "spanrun warning: Instrumentation failed, so executing original command\n"));
  ASSERT_EQ(runner_.calls.size(), 1u);
  EXPECT_EQ(runner_.calls[0].arguments, (Words{"cc", "@args.rsp", "-bad"}));

  // A failing original command under -k makes the driver exit 1 with the command's code in the
  // message.
  runner_.next_exit_code = 2;
  EXPECT_EQ(run({"-k", "cc", "-bad"}), 1);
  EXPECT_EQ(last_line(), "spanrun error: Command exited with code 2");

  // Without -k, a failure runs nothing.
  runner_.calls.clear();
  EXPECT_EQ(run({"cc", "-bad"}), 1);
  EXPECT_TRUE(runner_.calls.empty());
}

TEST_F(ShellTest, OriginalCommandRunsOnceWithKeepGoing) {
  // -E makes the build process run the original command itself, so its failure must not trigger
  // the -k fallback and a second run.
  runner_.next_exit_code = 3;
  EXPECT_EQ(run({"-k", "cc", "-E", "a.c"}), 1);
  EXPECT_EQ(runner_.calls.size(), 1u);  // already run by the build process: no second run
  EXPECT_EQ(last_line(), "spanrun error: Command exited with code 3");
  EXPECT_FALSE(printed("Instrumentation failed"));
}

TEST_F(ShellTest, NoInputFilesRunsTheOriginalCommand) {
  // No input files is a warning rather than an error: the original command runs and the exit is 0.
  EXPECT_EQ(run({"cc", "-c"}), 0);
  EXPECT_TRUE(printed("spanrun warning: No input files specified\n"));
  EXPECT_EQ(runner_.calls.back().arguments, (Words{"cc", "-c"}));
}

// libtool copies the compiler command's -m... and -q... words into its link
// of a shared library: the driver's own options come back after the tool.
TEST_F(ShellTest, CopiesOfTheDriversOptionsAfterTheToolAreLeftOut) {
  // After the tool, words equal to the driver's own options given before it are dropped, so only
  // cc -E a.c reaches the runner.
  EXPECT_EQ(run({"-mcc", "-q", "cc", "-E", "a.c", "-mcc", "-q"}), 0);
  ASSERT_EQ(runner_.calls.size(), 1u);
  EXPECT_EQ(runner_.calls[0].arguments, (Words{"cc", "-E", "a.c"}));
  // Only copies: an option the driver was not given reaches the tool.
  EXPECT_EQ(run({"-cdc", "cc", "-E", "a.c", "-mcc"}), 1);
  EXPECT_EQ(last_line(), "spanrun error: Unrecognized option in command line: -mcc");
}

}  // namespace
}  // namespace spanlight::driver
