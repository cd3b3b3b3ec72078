// Child processes with posix_spawnp: the argument vector reaches the child
// unchanged, the child inherits the driver's environment and standard
// handles, and an output file, when given, becomes its standard output.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "driver/process.h"

extern char** environ;

namespace spanlight::driver {

namespace {

std::string system_text(int error_number) {
  const char* text = error_number ? std::strerror(error_number) : nullptr;
  return text ? text : "Unknown error";
}

}  // namespace

bool SystemProcessRunner::run(const std::vector<std::string>& arguments,
                              const std::optional<std::string>& output_file) {
  reset();
  if (arguments.empty()) return fail("No command");

  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int output_fd = -1;
  if (output_file) {
    output_fd = ::open(output_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output_fd < 0) {
      const int error_number = errno;
      posix_spawn_file_actions_destroy(&actions);
      return fail("Couldn't open output file " + *output_file + ": " + system_text(error_number));
    }
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
  }

  pid_t child = 0;
  const int spawn_error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output_fd >= 0) ::close(output_fd);
  if (spawn_error != 0) return fail("Couldn't create child process: " + system_text(spawn_error));

  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return fail("Couldn't get process exit code: " + system_text(errno));

  if (WIFSIGNALED(status)) return finished(128 + WTERMSIG(status));
  return finished(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace spanlight::driver
