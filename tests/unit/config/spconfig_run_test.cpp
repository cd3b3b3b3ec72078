// The settings rules of spconfig, driven through its scripted modes as a
// script would: the file before, the command, the file after.
#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

#include "config/spconfig_run.h"
#include "support/project_settings.h"
#include "temp_dir.h"

namespace spanlight::config {
namespace {

using spanlight::testing::TempDir;

// Passed to run_config as the driver path; the dialog test below checks that the callback receives
// exactly this string.
const char kDriver[] = "/opt/sl/bin/spanrun";
// The line spconfig writes; like every line in the expected texts below, it ends with a space
// before its newline.
const char kPrefix[] = "command_prefix /opt/sl/bin/spanrun %cov_level% %metrics_flag% %html_flag% \n";

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// Runs spconfig with a dialog callback that only records being called, so a scripted mode that
// falls through to the dialog fails here. Standard output and standard error are captured as
// strings.
RunResult run(std::vector<std::string> arguments) {
  std::ostringstream out, err;
  bool dialog_started = false;
  const int status = run_config(arguments, kDriver, out, err, [&](const ConfigRequest&, const std::string&) {
    dialog_started = true;
    return 0;
  });
  EXPECT_FALSE(dialog_started) << "a scripted run started the dialog";
  return {status, out.str(), err.str()};
}

// One --set scenario: the file text before, the KEY=VALUE words placed after --set, and the exact
// file text expected afterwards.
struct SettingsCase {
  const char* name;
  const char* file_before;  // nullptr: no file
  std::vector<std::string> assignments;
  const char* file_after;
};

// Each row: what the file held, what --set asked for, what OK writes.
// Each row: what the file held, what --set asked for, what OK writes ({P}
// stands for the command prefix line).
const SettingsCase kCases[] = {
    {"no_file_gives_defaults", nullptr, {"instrument=no"},
     "instrument no \ncov_level -cdc \nmetrics_flag \nhtml_flag \n{P}"},
    {"unknown_level_becomes_cdc", "instrument yes\ncov_level -zz\n", {"instrument=yes"},
     "instrument yes \ncov_level -cdc \n{P}metrics_flag \nhtml_flag \n"},
    {"level_without_value_becomes_cdc", "instrument yes\ncov_level\n", {"instrument=yes"},
     "instrument yes \ncov_level -cdc \n{P}metrics_flag \nhtml_flag \n"},
    {"instrument_without_value_becomes_no", "instrument\ncov_level -fc\nmetrics_flag\nhtml_flag\n",
     {"cov_level=-fc"}, "instrument no \ncov_level -fc \nmetrics_flag \nhtml_flag \n{P}"},
    {"html_without_metrics_is_cleared", "instrument yes\ncov_level -bc\nhtml_flag -html\n", {"instrument=yes"},
     "instrument yes \ncov_level -bc \nhtml_flag \n{P}metrics_flag \n"},
    {"bad_flag_values_are_cleared", "instrument yes\ncov_level -mcc\nmetrics_flag -x\nhtml_flag on\n",
     {"instrument=yes"}, "instrument yes \ncov_level -mcc \nmetrics_flag \nhtml_flag \n{P}"},
    {"unchecking_metrics_unchecks_html",
     "instrument yes\ncov_level -mcc\nmetrics_flag -met\nhtml_flag -html\n", {"metrics_flag="},
     "instrument yes \ncov_level -mcc \nmetrics_flag \nhtml_flag \n{P}"},
    {"metrics_and_html_on", "instrument no\n", {"instrument=yes", "html_flag=-html", "metrics_flag=-met"},
     "instrument yes \ncov_level -cdc \n{P}metrics_flag -met \nhtml_flag -html \n"},
    {"prefix_replaced_in_place", "command_prefix old words\ninstrument yes\ncov_level -fc\nmetrics_flag\nhtml_flag\n",
     {"cov_level=-bc"}, "{P}instrument yes \ncov_level -bc \nmetrics_flag \nhtml_flag \n"},
    {"comments_dropped_other_lines_kept", "# comment\nmy_key a b\ninstrument no\n", {"instrument=yes"},
     "my_key a b \ninstrument yes \ncov_level -cdc \n{P}metrics_flag \nhtml_flag \n"},
};

// Lets gtest show a failing case by its name rather than by its bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsTable : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTable, SetWritesWhatOkWould) {
  const SettingsCase& c = GetParam();
  TempDir dir;
  if (c.file_before) dir.write("Spanrun.ini", c.file_before);
  // The program path is absolute, because a relative one such as bin/spconfig is refused (see
  // RefusedCommandsWriteNothing).
  std::vector<std::string> arguments = {"/opt/sl/bin/spconfig", dir.file(""), "--set"};
  arguments.insert(arguments.end(), c.assignments.begin(), c.assignments.end());
  const RunResult result = run(arguments);
  // ASSERT stops the test on failure, so the file is not compared after a refused run; the reason
  // is on standard error.
  ASSERT_EQ(result.status, 0) << result.err;
  std::string expected = c.file_after;
  // Every row holds exactly one {P}; a row without one would make find return npos and replace
  // throw std::out_of_range.
  expected.replace(expected.find("{P}"), 3, kPrefix);
  EXPECT_EQ(TempDir::read(dir.file("Spanrun.ini")), expected);
}

// Each instantiation is named after its row, which is why the row names use only letters, digits
// and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Rules, SettingsTable, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// --show repairs only in memory: -zz becomes -cdc, the missing instrument key is added as no, and
// the prefix line is added. All of this is printed to standard output while the file keeps its
// original bytes.
TEST(SpconfigRun, ShowPrintsTheRepairedSettingsAndWritesNothing) {
  TempDir dir;
  dir.write("Spanrun.ini", "cov_level -zz\n");
  const RunResult result = run({"/opt/sl/bin/spconfig", dir.file(""), "--show"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string("cov_level -cdc \ninstrument no \n") + kPrefix);
  EXPECT_EQ(TempDir::read(dir.file("Spanrun.ini")), "cov_level -zz\n");
}

// A separator is added only when the directory does not already end in '/' or '\\'; either kind
// counts.
TEST(SpconfigRun, DirectoryEndingInSeparatorGetsNoSecondOne) {
  EXPECT_EQ(ProjectSettings::file_path("proj/"), "proj/Spanrun.ini");
  EXPECT_EQ(ProjectSettings::file_path("proj\\"), "proj\\Spanrun.ini");
  EXPECT_EQ(ProjectSettings::file_path("proj"), "proj/Spanrun.ini");
}

struct RefusedCase {
  std::vector<std::string> arguments;
  const char* message;  // a part of standard error
};

// Each refused command must exit with 1, put the message on standard error and leave the file
// untouched. The cases cover a relative program path, a missing, empty or extra directory
// argument, --set with nothing to set, bad values, an unknown key, command_prefix, and html_flag
// without metrics_flag in the same call.
TEST(SpconfigRun, RefusedCommandsWriteNothing) {
  const RefusedCase cases[] = {
      {{"bin/spconfig", "DIR"}, "Spanlight Error: The Spanlight Configuration program has been\ninvoked improperly "
                                "(as a relative path)."},
      {{"/opt/sl/bin/spconfig"}, "Spanlight Error: You must have a project open to use Spanlight."},
      {{"/opt/sl/bin/spconfig", ""}, "You must have a project open to use Spanlight."},
      {{"/opt/sl/bin/spconfig", "DIR", "other"}, "You must have a project open to use Spanlight."},
      {{"/opt/sl/bin/spconfig", "DIR", "--set"}, "--set needs at least one KEY=VALUE"},
      {{"/opt/sl/bin/spconfig", "DIR", "--set", "cov_level=-xx"}, "Invalid value for cov_level: '-xx'"},
      {{"/opt/sl/bin/spconfig", "DIR", "--set", "instrument=maybe"}, "Invalid value for instrument"},
      {{"/opt/sl/bin/spconfig", "DIR", "--set", "colour=red"}, "Unknown setting 'colour'"},
      {{"/opt/sl/bin/spconfig", "DIR", "--set", "command_prefix=x"}, "command_prefix is written by spconfig"},
      {{"/opt/sl/bin/spconfig", "DIR", "--set", "html_flag=-html"}, "html_flag=-html needs metrics_flag=-met"},
      {{"/opt/sl/bin/spconfig", "DIR", "--set", "metrics_flag=yes"}, "Invalid value for metrics_flag"},
  };
  for (const RefusedCase& c : cases) {
    TempDir dir;
    // A known starting text, so that any write at all shows up in the comparison at the end of the
    // loop.
    dir.write("Spanrun.ini", "instrument no\n");
    std::vector<std::string> arguments = c.arguments;
    // Only the DIR placeholder is swapped for the temporary directory; the empty-string argument
    // stays empty.
    for (std::string& word : arguments)
      if (word == "DIR") word = dir.file("");
    const RunResult result = run(arguments);
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(TempDir::read(dir.file("Spanrun.ini")), "instrument no\n") << c.message;
  }
}

// A directory where the file should be stops every writer, root too.
TEST(SpconfigRun, UnwritableFileReportsTheBoxText) {
  // Saving must fail here, and standard error must carry the message, then the project directory
  // joined to Spanrun.ini with '/', then a colon.
  TempDir dir;
  const std::string project = dir.file("project");
  // ASSERT, because without both directories the failure below would not be the one under test.
  ASSERT_EQ(mkdir(project.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((project + "/Spanrun.ini").c_str(), 0755), 0);
  const RunResult result = run({"/opt/sl/bin/spconfig", project, "--set", "instrument=yes"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Could not save Spanlight configuration file\n" + project + "/Spanrun.ini:\n"),
            std::string::npos)
      << result.err;
}

// Unlike the refused relative path bin/spconfig, a bare name and an absolute path both reach the
// dialog. The callback's return value becomes the exit status, --no-open clears open_browser, and
// --port fills port.
TEST(SpconfigRun, BareNameAndAbsolutePathStartTheDialog) {
  for (const char* invocation : {"spconfig", "/usr/local/bin/spconfig"}) {
    std::ostringstream out, err;
    ConfigRequest seen;
    const int status = run_config({invocation, "proj", "--no-open", "--port", "8123"}, kDriver, out, err,
                                  [&](const ConfigRequest& request, const std::string& driver) {
                                    seen = request;
                                    EXPECT_EQ(driver, kDriver);
                                    return 7;
                                  });
    EXPECT_EQ(status, 7) << err.str();
    EXPECT_EQ(seen.project_dir, "proj");
    EXPECT_FALSE(seen.open_browser);
    EXPECT_EQ(seen.port, 8123);
  }
}

// The driver is looked for in the program's own directory: the last path component is replaced by
// spanrun.
TEST(SpconfigRun, DriverLiesBesideTheProgram) {
  EXPECT_EQ(driver_path_beside("/opt/sl/bin/spconfig"), "/opt/sl/bin/spanrun");
}

}  // namespace
}  // namespace spanlight::config
