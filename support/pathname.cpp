/*
 * Splits names at the last '/' or '\', and looks for the extension only inside the base name, so a
 * dot in a directory never counts as one.
 */
#include "pathname.h"

namespace spanlight::path {

namespace {

std::string_view::size_type last_separator(std::string_view name) {
  return name.find_last_of("/\\");
}

}  // namespace

std::string_view directory(std::string_view name) {
  const auto cut = last_separator(name);
  if (cut == std::string_view::npos) return {};
  // A name whose only separator is its first character keeps it, so "/c.h" gives the root "/"
  // rather than an empty directory.
  if (cut == 0) return name.substr(0, 1);
  return name.substr(0, cut);
}

std::string_view base_name(std::string_view name) {
  const auto cut = last_separator(name);
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

std::string_view extension(std::string_view name) {
  const std::string_view base = base_name(name);
  const auto dot = base.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : base.substr(dot + 1);
}

std::string_view without_extension(std::string_view name) {
  const std::string_view base = base_name(name);
  const auto dot = base.rfind('.');
  if (dot == std::string_view::npos) return name;
  // Removes the dot and extension from the end of the whole name: for "a/b.c" the base "b.c" has
  // its dot at 1, so 3 - 1 = 2 characters go and "a/b" remains.
  return name.substr(0, name.size() - (base.size() - dot));
}

std::string_view stem(std::string_view name) { return base_name(without_extension(name)); }

std::string replace_extension(std::string_view name, std::string_view new_extension) {
  std::string result(without_extension(name));
  if (!new_extension.empty()) {
    result += '.';
    result += new_extension;
  }
  return result;
}

std::string join(std::string_view dir, std::string_view name) {
  std::string result(dir);
  // The separator added is always '/', even when dir is written with backslashes.
  if (!result.empty() && !is_separator(result.back())) result += '/';
  result += name;
  return result;
}

}  // namespace spanlight::path
