// `spanrun --from-settings DIR -- COMMAND`: the command a build runs for each
// state of the project settings file.
#include <gtest/gtest.h>

#include "driver/from_settings.h"
#include "temp_dir.h"

namespace spanlight::driver {
namespace {

using spanlight::testing::TempDir;

// Each case writes its text followed by the prefix line, then runs the parser on a fixed gcc
// command and compares the whole word list. With instrument no the command comes back unchanged,
// with instrument yes the prefix words come first, and with no file the call fails.
TEST(FromSettings, CommandForEachSettingsState) {
  struct Case {
    const char* file;  // nullptr: no file
    std::vector<std::string> expected;
    const char* error;  // part of the error text, or nullptr
  };
  // The %name% placeholders are filled from the settings. Case two shows that an empty value, such
  // as a bare metrics_flag line, adds no word at all rather than an empty word.
  const char prefix[] = "command_prefix /i/bin/spanrun %cov_level% %metrics_flag% %html_flag%\n";
  const Case cases[] = {
      {"instrument no\ncov_level -mcc\n", {"gcc", "-c", "a.c"}, nullptr},
      {"instrument yes\ncov_level -mcc\nmetrics_flag\nhtml_flag\n",
       {"/i/bin/spanrun", "-mcc", "gcc", "-c", "a.c"}, nullptr},
      {"instrument yes\ncov_level -fc\nmetrics_flag -met\nhtml_flag -html\n",
       {"/i/bin/spanrun", "-fc", "-met", "-html", "gcc", "-c", "a.c"}, nullptr},
      {nullptr, {}, "Couldn't open file "},
  };
  for (const Case& c : cases) {
    // A fresh directory per case, so a file written for one case is never seen by the next; the
    // null case leaves it empty.
    TempDir dir;
    if (c.file) dir.write("Spanrun.ini", std::string(c.file) + prefix);
    std::vector<std::string> command;
    std::string error;
    const bool ok =
        command_from_settings({"spanrun", "--from-settings", dir.file(""), "--", "gcc", "-c", "a.c"}, command, error);
    if (c.error) {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(command, c.expected);
    }
  }
}

// The command is built from the command_prefix line, so instrument yes without that line fails and
// the error names the missing key.
TEST(FromSettings, InstrumentingWithoutAPrefixIsAnError) {
  TempDir dir;
  dir.write("Spanrun.ini", "instrument yes\ncov_level -cdc\n");
  std::vector<std::string> command;
  std::string error;
  EXPECT_FALSE(command_from_settings({"spanrun", "--from-settings", dir.file(""), "--", "gcc"}, command, error));
  EXPECT_NE(error.find("command_prefix"), std::string::npos) << error;
}

TEST(FromSettings, MalformedCommandLinesShowTheUsage) {
  // In order: no directory, no `--`, command words without `--`, nothing after `--`, and an empty
  // directory; each must put the usage line in the error.
  const std::vector<std::vector<std::string>> commands = {
      {"spanrun", "--from-settings"},
      {"spanrun", "--from-settings", "dir"},
      {"spanrun", "--from-settings", "dir", "gcc", "-c"},
      {"spanrun", "--from-settings", "dir", "--"},
      {"spanrun", "--from-settings", "", "--", "gcc"},
  };
  for (const auto& arguments : commands) {
    std::vector<std::string> command;
    std::string error;
    EXPECT_FALSE(command_from_settings(arguments, command, error));
    EXPECT_NE(error.find("Usage: spanrun --from-settings PROJECT_DIR -- COMMAND"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace spanlight::driver
