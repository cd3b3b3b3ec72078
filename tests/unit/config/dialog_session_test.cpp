// The dialog's behaviour behind the page: enabling rules as controls change,
// OK writes, Cancel does not, a failed write asks Retry/Cancel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "config/dialog_server.h"
#include "temp_dir.h"

namespace spanlight::config {
namespace {

using nlohmann::json;
using spanlight::testing::TempDir;

// Parses the session's state so a test can index it as JSON.
json state(const DialogSession& session) { return json::parse(session.state_json()); }

TEST(DialogSession, OpensFromTheRepairedFile) {
  TempDir dir;
  // The file gives an unknown level "-zz", and it has no metrics line.
  dir.write("Spanrun.ini", "instrument yes\ncov_level -zz\nhtml_flag -html\n");
  // `dir.file("")` is the project directory. The second argument is the program path that ok()
  // later writes into command_prefix.
  DialogSession session(dir.file(""), "/x/bin/spanrun");
  const json s = state(session);
  // The unknown level is replaced by "-cdc". HTML shows unchecked and disabled even though the
  // file sets html_flag.
  EXPECT_EQ(s["choices"]["level"], "-cdc");
  EXPECT_EQ(s["choices"]["html"], false);
  EXPECT_EQ(s["enabled"]["html"], false);
  EXPECT_EQ(s["enabled"]["coverage_level"], true);
  EXPECT_EQ(s["levels"].size(), 4u);
  EXPECT_EQ(s["levels"][3]["label"], "Mult. Cond Coverage");
}

TEST(DialogSession, EnablingFollowsTheChecks) {
  TempDir dir;
  DialogSession session(dir.file(""), "/x/bin/spanrun");
  struct Step {
    json choices;
    bool level, metrics, html;     // enabled
    bool html_checked;
  };
  // The steps share one session, so each starts from the state the previous one left. Unchecking
  // instrument disables all three controls but keeps HTML checked. Unchecking metrics disables
  // HTML and also unchecks it.
  const Step steps[] = {
      {{{"instrument", false}, {"metrics", true}, {"html", true}}, false, false, false, true},
      {{{"instrument", true}, {"metrics", true}, {"html", true}}, true, true, true, true},
      {{{"instrument", true}, {"metrics", false}, {"html", true}}, true, true, false, false},
      {{{"instrument", true}, {"metrics", true}, {"html", false}}, true, true, true, false},
  };
  for (const Step& step : steps) {
    // change() applies the sent choices and returns the whole new state.
    const json s = json::parse(session.change(step.choices.dump()));
    EXPECT_EQ(s["enabled"]["coverage_level"], step.level) << step.choices;
    EXPECT_EQ(s["enabled"]["metrics"], step.metrics) << step.choices;
    EXPECT_EQ(s["enabled"]["html"], step.html) << step.choices;
    EXPECT_EQ(s["choices"]["html"], step.html_checked) << step.choices;
  }
}

TEST(DialogSession, OkWritesAndCloses) {
  TempDir dir;
  DialogSession session(dir.file(""), "/x/bin/spanrun");
  // ok() takes the final choices, writes the file, then closes.
  const json reply = json::parse(session.ok(R"({"instrument":true,"level":"-mcc","metrics":true,"html":false})"));
  EXPECT_EQ(reply["closed"], true);
  EXPECT_EQ(reply["written"], true);
  EXPECT_TRUE(session.closed());
  // Every written line ends with a space before its line feed. An unchecked HTML leaves html_flag
  // empty. command_prefix joins the program path with the three %name% placeholders.
  EXPECT_EQ(TempDir::read(dir.file("Spanrun.ini")),
            "instrument yes \ncov_level -mcc \nmetrics_flag -met \nhtml_flag \n"
            "command_prefix /x/bin/spanrun %cov_level% %metrics_flag% %html_flag% \n");
}

TEST(DialogSession, CancelWritesNothing) {
  TempDir dir;
  DialogSession session(dir.file(""), "/x/bin/spanrun");
  // A change alone writes nothing. Cancel then closes without creating the file.
  session.change(R"({"instrument":true})");
  EXPECT_EQ(json::parse(session.cancel())["written"], false);
  EXPECT_TRUE(session.closed());
  EXPECT_FALSE(std::ifstream(dir.file("Spanrun.ini")).good());
}

// A directory where the file should be stops every writer, root too.
TEST(DialogSession, FailedWriteAsksRetryUntilItWorks) {
  TempDir dir;
  const std::string project = dir.file("");
  // The file's path is taken by a directory, so opening it for writing fails.
  ASSERT_EQ(mkdir(dir.file("Spanrun.ini").c_str(), 0755), 0);
  DialogSession session(project, "/x/bin/spanrun");
  json reply = json::parse(session.ok(R"({"instrument":true})"));
  // The failed write keeps the session open and returns a Retry/Cancel box instead.
  EXPECT_EQ(reply["closed"], false);
  EXPECT_EQ(reply["box"]["caption"], "Spanlight Error");
  EXPECT_EQ(reply["box"]["text"],
            "Could not save Spanlight configuration file\n" + dir.file("Spanrun.ini") + ":\nTry to save it again?");
  // With the directory gone, the retry writes the file and closes the session.
  ASSERT_EQ(rmdir(dir.file("Spanrun.ini").c_str()), 0);
  reply = json::parse(session.retry());
  EXPECT_EQ(reply["written"], true);
  EXPECT_TRUE(session.closed());
}

TEST(DialogSession, RetriesStopAfterTheLastAllowed) {
  TempDir dir;
  const std::string project = dir.file("");
  ASSERT_EQ(mkdir(dir.file("Spanrun.ini").c_str(), 0755), 0);
  DialogSession session(project, "/x/bin/spanrun");
  json reply = json::parse(session.ok("{}"));
  int retries = 0;
  // The bound of 2000 keeps a session that never closes from hanging the test. The session must
  // close, unwritten, after exactly kMaxRetries retries.
  while (!reply["closed"].get<bool>() && retries < 2000) {
    reply = json::parse(session.retry());
    ++retries;
  }
  EXPECT_EQ(retries, DialogSession::kMaxRetries);
  EXPECT_EQ(reply["written"], false);
}

}  // namespace
}  // namespace spanlight::config
