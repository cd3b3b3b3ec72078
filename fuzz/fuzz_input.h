// Helpers of the fuzz targets: the input as a file the readers can open by
// name (a memory file, no disk traffic), and a stream that swallows the
// readers' diagnostics.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace spanlight::fuzz {

// A memory file holding `bytes`, named through /proc/self/fd.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view bytes) : fd_(memfd_create("fuzz-input", 0)) {
    std::size_t written = 0;
    while (fd_ >= 0 && written < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    if (fd_ >= 0) ::lseek(fd_, 0, SEEK_SET);
  }
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Diagnostics of the readers go nowhere: the fuzzer looks for crashes, hangs
// and sanitizer reports, not for messages.
inline std::ostream& null_stream() {
  static NullBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

// Splits the input at the first occurrence of `mark` (used by targets that
// read two files); the second part is empty when there is no mark.
inline std::pair<std::string_view, std::string_view> split_input(std::string_view data, std::string_view mark) {
  const std::size_t at = data.find(mark);
  if (at == std::string_view::npos) return {data, {}};
  return {data.substr(0, at), data.substr(at + mark.size())};
}

// True when the text names files of the system's pseudo file systems: a
// reader that follows names from its input would read devices (an endless
// /dev/zero) that no real input names. Targets skip such inputs.
inline bool names_special_files(std::string_view text) {
  for (std::string_view prefix : {"/dev/", "/proc/", "/sys/"})
    if (text.find(prefix) != std::string_view::npos) return true;
  return false;
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace spanlight::fuzz
