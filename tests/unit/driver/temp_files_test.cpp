// The temporary file list, and its removal on an interrupt.
#include "driver/temp_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "temp_dir.h"

namespace spanlight::driver {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Registers one loose file and one directory holding a second file, then removes the files and the
// directory in two separate calls.
TEST(TempFiles, RegistersAndRemoves) {
  spanlight::testing::TempDir dir;
  TempFiles list;
  const std::string a = dir.write("a.i", "x");
  const std::string sub = dir.file("sub");
  // add_directory creates the directory as well as listing it, which is why sub is a directory
  // before any file is written into it.
  ASSERT_TRUE(list.add_directory(sub));
  EXPECT_TRUE(fs::is_directory(sub));
  ASSERT_TRUE(list.add_directory(sub));
  EXPECT_EQ(list.directories(), (Words{sub}));  // registered twice, kept once
  const std::string b = sub + "/b.instr.i";
  std::ofstream(b) << "y";
  list.add_file(a);
  list.add_file(b);
  EXPECT_EQ(list.files(), (Words{a, b}));

  // remove_files leaves the directories alone, so sub survives even though the file inside it is
  // gone.
  list.remove_files();
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(list.files().empty());
  EXPECT_TRUE(fs::exists(sub));
  list.remove_directories();
  EXPECT_FALSE(fs::exists(sub));
  EXPECT_TRUE(list.directories().empty());
}

TEST(TempFiles, KeptWithNoRemove) {
  spanlight::testing::TempDir dir;
  TempFiles list;
  // Keep mode stops remove_all from deleting anything on disk, yet the list is still emptied.
  list.set_keep(true);
  const std::string a = dir.write("a.i", "x");
  list.add_file(a);
  list.remove_all();
  EXPECT_TRUE(fs::exists(a));
  EXPECT_TRUE(list.files().empty());
}

TEST(TempFiles, InterruptRemovesRegisteredFiles) {
  spanlight::testing::TempDir dir;
  const std::string a = dir.write("a.i", "x");
  const std::string sub = dir.file("java_instr");
  // The handler works on the process-wide list and ends the process, so it runs in a forked child;
  // the parent then checks that the child died of SIGINT and that the file and the directory are
  // gone.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TempFiles& list = TempFiles::process_wide();
    list.add_directory(sub);
    list.add_file(a);
    list.install_interrupt_handler();
    raise(SIGINT);
    _exit(0);  // not reached: the handler ends the process with the signal
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(sub));
}

}  // namespace
}  // namespace spanlight::driver
