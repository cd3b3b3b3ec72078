/*
 * Default file system behaviour: listing directories always fails with a message, and copying is
 * built from `read_file` and `write_file`.
 */
#include "driver/file_system.h"

namespace spanlight::driver {

bool FileSystem::list_files(const std::string&, const std::string&, std::vector<std::string>&,
                            std::string& error) const {
  error = "Listing directories is not supported";
  return false;
}

bool FileSystem::copy_file(const std::string& from, const std::string& to, std::string& error) const {
  // The whole source file is held in memory before it is written.
  std::string content;
  if (!read_file(from, content)) {
    // `read_file` gives no error text, so the message is made here; write errors come from
    // `write_file`.
    error = "cannot read " + from;
    return false;
  }
  return write_file(to, content, error);
}

}  // namespace spanlight::driver
