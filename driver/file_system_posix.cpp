#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/file_system.h"

namespace spanlight::driver {

bool SystemFileSystem::exists(const std::string& path) const {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool SystemFileSystem::read_file(const std::string& path, std::string& content) const {
  struct stat info;
  // A directory opens on POSIX but reads nothing: it is not a readable file.
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return false;
  content = text.str();
  return true;
}

bool SystemFileSystem::absolute(const std::string& path, std::string& result, std::string& error) const {
  std::error_code failure;
  const std::filesystem::path full = std::filesystem::absolute(path, failure);
  if (failure) {
    error = failure.message();
    return false;
  }
  result = full.lexically_normal().string();
  return true;
}

}  // namespace spanlight::driver
