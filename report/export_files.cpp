/*
 * Keeps a failed export from leaving a partial file. Content goes through write_stream into a
 * temporary made by mkstemp or mkdtemp in the target's directory, and rename then moves it into
 * place. PageDirectory needs begin, then add for each page, then commit. names_ records every
 * page, so discard, which the destructor also runs, can remove whatever is still in staging.
 */
#include "export_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "support/pathname.h"

namespace spanlight {
namespace {

std::string failure(const std::string& name, int error) {
  return "cannot write '" + name + "': " + std::strerror(error);
}

// Writes `path` through `write`; false with errno set when it fails.
bool write_stream(const std::string& path, const ContentWriter& write) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  write(out);
  out.flush();
  if (!out) {
    // A stream can fail without setting errno; EIO keeps the message from giving no reason.
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

// A name beside `path` that no other file has: the path's directory, a dot,
// its base name and a unique suffix.
std::string temporary_beside(const std::string& path, bool directory, int& error) {
  const std::string dir(path::directory(path));
  std::string pattern = path::join(dir.empty() ? "." : dir, "." + std::string(path::base_name(path)) + ".XXXXXX");
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (directory) {
    if (!::mkdtemp(buffer.data())) {
      error = errno;
      return {};
    }
  } else {
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
      error = errno;
      return {};
    }
    ::close(fd);
  }
  return buffer.data();
}

}  // namespace

std::string write_file_whole(const std::string& path, const ContentWriter& write) {
  int error = 0;
  const std::string temporary = temporary_beside(path, false, error);
  if (temporary.empty()) return failure(path, error);
  errno = 0;
  if (!write_stream(temporary, write)) {
    const int e = errno;
    std::remove(temporary.c_str());
    return failure(path, e);
  }
  // mkstemp makes the file private; an export is an ordinary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temporary.c_str(), 0666 & ~mask);
  // Both names lie in one directory, so the rename replaces any existing export in one step.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int e = errno;
    std::remove(temporary.c_str());
    return failure(path, e);
  }
  return {};
}

PageDirectory::~PageDirectory() { discard(); }

std::string PageDirectory::begin() {
  int error = 0;
  std::string base = directory_;
  while (base.size() > 1 && path::is_separator(base.back())) base.pop_back();
  // Trailing separators are stripped first, so "html/" stages in ".html.XXXXXX" beside html rather
  // than inside it.
  staging_ = temporary_beside(base, true, error);
  if (staging_.empty()) return failure(directory_, error);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(staging_.c_str(), 0777 & ~mask);
  return {};
}

std::string PageDirectory::add(const std::string& name, const ContentWriter& write) {
  const std::string page = path::join(staging_, name);
  // Recorded before writing so that a partly written page is still removed by discard.
  names_.push_back(name);
  errno = 0;
  if (!write_stream(page, write)) return failure(path::join(directory_, name), errno);
  return {};
}

std::string PageDirectory::commit() {
  struct stat st {};
  if (::stat(directory_.c_str(), &st) != 0) {
    // A new directory: the staging directory becomes it in one step.
    if (std::rename(staging_.c_str(), directory_.c_str()) == 0) {
      staging_.clear();
      names_.clear();
      return {};
    }
    // If the rename fails, the directory is made here and the pages are moved one by one below.
    if (::mkdir(directory_.c_str(), 0777) != 0) return failure(directory_, errno);
  } else if (!S_ISDIR(st.st_mode)) {
    return failure(directory_, ENOTDIR);
  }
  for (const std::string& name : names_) {
    const std::string from = path::join(staging_, name);
    const std::string to = path::join(directory_, name);
    // Stops at the first failed move; pages not yet moved stay in staging for the destructor's
    // discard.
    if (std::rename(from.c_str(), to.c_str()) != 0) return failure(to, errno);
  }
  names_.clear();
  discard();
  return {};
}

void PageDirectory::discard() {
  if (staging_.empty()) return;
  for (const std::string& name : names_) std::remove(path::join(staging_, name).c_str());
  ::rmdir(staging_.c_str());
  staging_.clear();
  names_.clear();
}

}  // namespace spanlight
