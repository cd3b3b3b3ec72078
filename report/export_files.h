// Writing export files whole or not at all: a file is written under a
// temporary name beside its final one and renamed into place once complete;
// a directory of pages is written into a fresh temporary directory beside
// it and its files are renamed into place when every page was written.
// Failures come back as text ("cannot write 'NAME': REASON").
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace spanlight {

using ContentWriter = std::function<void(std::ostream&)>;

// Empty on success, else the failure's text; nothing is left behind then.
std::string write_file_whole(const std::string& path, const ContentWriter& write);

// Pages for one directory, written all or none.
class PageDirectory {
 public:
  explicit PageDirectory(std::string directory) : directory_(std::move(directory)) {}
  ~PageDirectory();
  PageDirectory(const PageDirectory&) = delete;
  PageDirectory& operator=(const PageDirectory&) = delete;

  // Creates the temporary directory; the failure's text or empty.
  std::string begin();
  // One page (a plain file name); the failure's text or empty.
  std::string add(const std::string& name, const ContentWriter& write);
  // Moves the pages into the directory (created when missing); the
  // failure's text or empty.
  std::string commit();

 private:
  void discard();

  std::string directory_;
  std::string staging_;
  std::vector<std::string> names_;
};

}  // namespace spanlight
