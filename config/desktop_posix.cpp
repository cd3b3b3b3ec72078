/*
 * Opens an address with xdg-open in a spawned child, but only when the session has an X11 or
 * Wayland display; it does not wait for the child and does not report a failed spawn.
 */
#include "config/desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace spanlight::config {

void open_in_browser(const std::string& address) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Either variable, if set and non-empty, counts as a display. When both are missing or empty,
  // only the printed address remains.
  if ((!display || !*display) && (!wayland || !*wayland)) return;
  // The opener's chatter would mix with the printed address; it goes nowhere.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char opener[] = "xdg-open";
  std::string url = address;
  // The address is copied into a local string because posix_spawnp takes an argv of non-const
  // strings.
  char* argv[] = {opener, url.data(), nullptr};
  pid_t child = 0;
  posix_spawnp(&child, opener, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace spanlight::config
