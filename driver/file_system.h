// The driver's access to files, behind a small interface so that settings
// searches, tool options files, command files, classification, plans and the
// link can be tested against an in-memory file system. The writing
// operations are const as well: the object holds no state of its own, only
// the files change.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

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

  // The file's last-access time in seconds since 1970; false with `error`
  // set to the system's reason.
  virtual bool access_time(const std::string& path, std::int64_t& seconds, std::string& error) const = 0;
  // The file opened for reading in binary mode, or null with `error` set.
  virtual std::unique_ptr<std::istream> open_binary(const std::string& path, std::string& error) const = 0;
  // Creates or replaces the file with `content`; false with `error` set.
  virtual bool write_file(const std::string& path, const std::string& content, std::string& error) const = 0;
  // Renames `from` to `to`, replacing `to`; false with `error` set.
  virtual bool rename(const std::string& from, const std::string& to, std::string& error) const = 0;
  // The names (without directory) of the files in `directory` whose names
  // end with `suffix`; false with `error` set when it cannot be listed.
  virtual bool list_files(const std::string& directory, const std::string& suffix, std::vector<std::string>& names,
                          std::string& error) const;
  // Copies `from` to `to`, replacing `to`; false with `error` set.
  virtual bool copy_file(const std::string& from, const std::string& to, std::string& error) const;
};

// The real file system of the process.
class SystemFileSystem : public FileSystem {
 public:
  bool exists(const std::string& path) const override;
  bool read_file(const std::string& path, std::string& content) const override;
  bool absolute(const std::string& path, std::string& result, std::string& error) const override;
  bool access_time(const std::string& path, std::int64_t& seconds, std::string& error) const override;
  std::unique_ptr<std::istream> open_binary(const std::string& path, std::string& error) const override;
  bool write_file(const std::string& path, const std::string& content, std::string& error) const override;
  bool rename(const std::string& from, const std::string& to, std::string& error) const override;
  bool list_files(const std::string& directory, const std::string& suffix, std::vector<std::string>& names,
                  std::string& error) const override;
  bool copy_file(const std::string& from, const std::string& to, std::string& error) const override;
};

}  // namespace spanlight::driver
