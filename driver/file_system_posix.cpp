/*
 * Implements the driver's file interface for the real process with POSIX stat, C stdio, iostreams
 * and std::filesystem. Each method stands alone and keeps no state. Failures come back as false or
 * null, with a text taken from errno or from a std::error_code. The methods that stat before
 * opening report a directory as a failure rather than returning an empty read.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/file_system.h"

namespace spanlight::driver {

namespace {

// Turns an errno value into the C library's message. Zero, or a null from strerror, gives "Unknown
// error", so callers get some text even when the failing call left errno at 0.
std::string system_text(int error_number) {
  const char* text = error_number ? std::strerror(error_number) : nullptr;
  return text ? text : "Unknown error";
}

}  // namespace

bool SystemFileSystem::exists(const std::string& path) const {
  struct stat info;
  // An empty name is rejected before stat is called. Any kind of entry, a directory included,
  // counts as existing.
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool SystemFileSystem::read_file(const std::string& path, std::string& content) const {
  struct stat info;
  // A directory opens on POSIX but reads nothing: it is not a readable file.
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  // `content` is assigned only after the whole copy, so every false return leaves the caller's
  // string as it was.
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
  // The non-throwing overload reports failure through `failure`. lexically_normal then folds `.`
  // and `..` parts in the text only, without looking at the disk, so "a/./b/../c" from /work
  // becomes /work/a/c.
  const std::filesystem::path full = std::filesystem::absolute(path, failure);
  if (failure) {
    error = failure.message();
    return false;
  }
  result = full.lexically_normal().string();
  return true;
}

bool SystemFileSystem::access_time(const std::string& path, std::int64_t& seconds, std::string& error) const {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    error = system_text(errno);
    return false;
  }
  // st_atime is widened to a fixed 64-bit count, so the interface does not depend on the
  // platform's time_t size.
  seconds = static_cast<std::int64_t>(info.st_atime);
  return true;
}

std::unique_ptr<std::istream> SystemFileSystem::open_binary(const std::string& path, std::string& error) const {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    error = system_text(errno);
    return nullptr;
  }
  // stat succeeds on a directory, so EISDIR's message is set by hand; the caller gets the same
  // kind of text as for a real open failure.
  if (S_ISDIR(info.st_mode)) {
    error = system_text(EISDIR);
    return nullptr;
  }
  auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*in) {
    error = system_text(errno);
    return nullptr;
  }
  return in;
}

bool SystemFileSystem::write_file(const std::string& path, const std::string& content, std::string& error) const {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    error = system_text(errno);
    return false;
  }
  const bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size();
  // errno is saved right after fwrite because fclose may overwrite it. A short write reports this
  // saved value, while a failure only at fclose, where buffered data is flushed, reports fclose's
  // own errno.
  const int write_error = errno;
  if (std::fclose(out) != 0 || !written) {
    error = system_text(written ? errno : write_error);
    return false;
  }
  return true;
}

bool SystemFileSystem::rename(const std::string& from, const std::string& to, std::string& error) const {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    error = system_text(errno);
    return false;
  }
  return true;
}

bool SystemFileSystem::list_files(const std::string& directory, const std::string& suffix,
                                  std::vector<std::string>& names, std::string& error) const {
  std::error_code code;
  // An empty directory name lists the current directory. Errors from opening or from advancing the
  // iterator both land in `code`, which ends the loop and makes the call fail. Names are appended
  // to what the caller already had, and any pushed before an error stay in `names`.
  std::filesystem::directory_iterator it(directory.empty() ? "." : directory, code);
  for (; !code && it != std::filesystem::directory_iterator(); it.increment(code)) {
    const std::string name = it->path().filename().string();
    // Compares the name's last suffix.size() bytes, so "A.class" matches ".class" and a name
    // shorter than the suffix is skipped. Only regular files are kept.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        it->is_regular_file())
      names.push_back(name);
  }
  if (code) {
    error = code.message();
    return false;
  }
  return true;
}

bool SystemFileSystem::copy_file(const std::string& from, const std::string& to, std::string& error) const {
  std::error_code code;
  // overwrite_existing replaces `to`. The error_code overload reports failure in `code` instead of
  // throwing.
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, code);
  if (code) {
    error = code.message();
    return false;
  }
  return true;
}

}  // namespace spanlight::driver
