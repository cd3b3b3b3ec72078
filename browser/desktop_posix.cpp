/*
 * Spawns xdg-open on the address only when DISPLAY or WAYLAND_DISPLAY is set, with the child's
 * standard output and error sent to /dev/null. The child is never waited for, so true means only
 * that the spawn itself succeeded.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <cstdlib>

#include "desktop.h"

extern char** environ;

namespace spanlight::browser {

bool open_in_desktop_browser(const std::string& url) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener's chatter would mix with the address on standard output.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  // The argument vector needs non-const char pointers, so the program name is copied into a
  // writable string first.
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  const int failed = posix_spawnp(&child, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0;
}

}  // namespace spanlight::browser
