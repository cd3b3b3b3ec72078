// The file table of a module map: file names in order of first appearance
// and the line-directive records that map input lines to file lines.
#include "module_map.h"

#include <algorithm>

namespace spanlight {

void FileTable::register_original(const std::string& name) {
  if (files_.empty()) {
    files_.emplace_back();
  }
  files_[0].name = name;
  if (!directives_.empty() && directives_.front().input_line == 0 && directives_.front().file == 0) {
    directives_.front().file_line = 1;
  } else {
    directives_.insert(directives_.begin(), Directive{0, 0, 1});
  }
}

int FileTable::index_of(const std::string& name) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].name == name) return static_cast<int>(i);
  }
  files_.emplace_back();
  files_.back().name = name;
  return static_cast<int>(files_.size() - 1);
}

int FileTable::add_directive(unsigned next_input_line, const std::string& name, int file_line,
                             const std::string& marker_flags) {
  const int file = index_of(name);
  files_[static_cast<std::size_t>(file)].marker_flags = marker_flags;
  const Directive record{next_input_line, file, file_line};
  // Records come in ascending input lines; a record for the same line as an
  // earlier one goes after it, so the later directive wins.
  if (directives_.empty() || directives_.back().input_line <= next_input_line) {
    directives_.push_back(record);
  } else {
    auto at = std::upper_bound(directives_.begin(), directives_.end(), next_input_line,
                               [](unsigned line, const Directive& d) { return line < d.input_line; });
    directives_.insert(at, record);
  }
  return file;
}

FilePosition FileTable::position_of(unsigned input_line) const {
  auto after = std::upper_bound(directives_.begin(), directives_.end(), input_line,
                                [](unsigned line, const Directive& d) { return line < d.input_line; });
  if (after == directives_.begin()) return FilePosition{};
  const Directive& d = *(after - 1);
  return FilePosition{d.file, d.file_line + static_cast<int>(input_line - d.input_line)};
}

FileRecords& FileTable::records_at(unsigned input_line) {
  const FilePosition position = position_of(input_line);
  if (files_.empty()) files_.emplace_back();
  if (position.file < 0) return files_[0];
  return files_[static_cast<std::size_t>(position.file)];
}

}  // namespace spanlight
