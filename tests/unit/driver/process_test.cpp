// The POSIX child-process runner: exit codes, signals, output redirection
// and the failure texts.
#include "driver/process.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace spanlight::driver {
namespace {

TEST(SystemProcessRunner, ExitCodes) {
  SystemProcessRunner runner;
  EXPECT_TRUE(runner.run({"true"}));
  EXPECT_EQ(runner.exit_code(), 0);
  EXPECT_FALSE(runner.run({"sh", "-c", "exit 2"}));
  EXPECT_EQ(runner.exit_code(), 2);
  EXPECT_EQ(runner.last_error(), "Command exited with code 2");
  // The shell sends SIGTERM to itself, so the child ends by a signal rather than by exit, and the
  // runner reports it as code 143, which is 128 plus the POSIX signal number 15.
  EXPECT_FALSE(runner.run({"sh", "-c", "kill -TERM $$"}));
  EXPECT_EQ(runner.last_error(), "Command exited with code 143");
}

TEST(SystemProcessRunner, Failures) {
  SystemProcessRunner runner;
  // An empty argument list fails with its own message, since there is no program to start.
  EXPECT_FALSE(runner.run({}));
  EXPECT_EQ(runner.last_error(), "No command");
  EXPECT_FALSE(runner.run({"/nonexistent/spanlight-tool"}));
  EXPECT_EQ(runner.last_error(), "Couldn't create child process: No such file or directory");
  // The unopenable output path makes the run fail with the open error, even though the command
  // itself would succeed.
  EXPECT_FALSE(runner.run({"true"}, std::string("/nonexistent/dir/out.i")));
  EXPECT_EQ(runner.last_error(), "Couldn't open output file /nonexistent/dir/out.i: No such file or directory");
}

TEST(SystemProcessRunner, ArgumentsReachTheChildUnchangedAndOutputIsRedirected) {
  spanlight::testing::TempDir dir;
  SystemProcessRunner runner;
  const std::string out = dir.write("out.txt", "old text that is replaced");
  // printf reuses "%s|" for each remaining argument. The backslashes, the quotes, the space and
  // the empty last word therefore each come back as one segment, and the empty word yields the
  // final "||". Comparing the whole file also shows that the old text was replaced, not appended
  // to.
  ASSERT_TRUE(runner.run({"printf", "%s|", "C:\\My Dir\\", "a \"b\"", ""}, out));
  EXPECT_EQ(spanlight::testing::TempDir::read(out), "C:\\My Dir\\|a \"b\"||");
}

}  // namespace
}  // namespace spanlight::driver
