// Cutting file names into directory, base name and extension. Both `/` and
// `\` separate directories, so names written for either platform cut alike.
#pragma once

#include <string>
#include <string_view>

namespace spanlight::path {

inline bool is_separator(char c) { return c == '/' || c == '\\'; }

// Everything before the last separator: "a/b/c.h" -> "a/b", "c.h" -> "",
// "/c.h" -> "/".
std::string_view directory(std::string_view name);
// Everything after the last separator: "a\\b.c" -> "b.c".
std::string_view base_name(std::string_view name);
// The base name's text after its last dot, without the dot; "" when the base
// name has no dot: "a/b.tar.gz" -> "gz", "a.d/b" -> "".
std::string_view extension(std::string_view name);
// The name without its extension and the dot before it: "a/b.c" -> "a/b".
std::string_view without_extension(std::string_view name);
// The base name without its extension: "a/b.c" -> "b".
std::string_view stem(std::string_view name);
// `name` with its extension replaced by `new_extension` (given without a dot;
// empty removes the extension).
std::string replace_extension(std::string_view name, std::string_view new_extension);
// `dir` and `name` joined with a `/` unless `dir` is empty or already ends in
// a separator.
std::string join(std::string_view dir, std::string_view name);

}  // namespace spanlight::path
