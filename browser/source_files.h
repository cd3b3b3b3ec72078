// Finding and reading a module's source file: the name its map gives,
// taken as it is, else beside the master map (a relative name is relative
// to the folder the program was built in, where the master map lies), else
// where the user said it moved to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document.h"

namespace spanlight::browser {

// The path the source of `module_name` is read from, or nothing when it
// is in none of the places.
std::optional<std::string> find_source(const Document& document, const std::string& module_name);

// The file's lines without their line ends (a carriage return before a line
// feed is dropped); nothing when the file cannot be read.
std::optional<std::vector<std::string>> read_lines(const std::string& path);

}  // namespace spanlight::browser
