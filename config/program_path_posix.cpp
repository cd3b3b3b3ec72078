/*
 * Finds the running program's path through the /proc/self/exe link, and falls back to the
 * invocation when the link cannot be read or is not absolute.
 */
#include "config/program_path.h"

#include <filesystem>
#include <system_error>

namespace spanlight::config {

std::string own_program_path(const std::string& invocation) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && self.is_absolute()) return self.string();
  return invocation;
}

}  // namespace spanlight::config
