// The driver's access to files, behind a small interface so that settings
// searches, tool options files, command files and classification can be
// tested against an in-memory file system.
#pragma once

#include <string>

namespace spanlight::driver {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when something of that name exists (relative names from the current
  // directory).
  virtual bool exists(const std::string& path) const = 0;
  // Reads the whole file into `content`; false when it cannot be opened or read.
  virtual bool read_file(const std::string& path, std::string& content) const = 0;
  // The name made absolute against the current directory; false with
  // `error` set to the system's reason when that cannot be done.
  virtual bool absolute(const std::string& path, std::string& result, std::string& error) const = 0;
};

// The real file system of the process.
class SystemFileSystem : public FileSystem {
 public:
  bool exists(const std::string& path) const override;
  bool read_file(const std::string& path, std::string& content) const override;
  bool absolute(const std::string& path, std::string& result, std::string& error) const override;
};

}  // namespace spanlight::driver
