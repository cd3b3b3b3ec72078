/*
 * Maps file kinds to names and back through one table indexed by kind number, so the table order
 * must follow the enum's numbers.
 */
#include "driver/file_kinds.h"

namespace spanlight::driver {

namespace {
const char* const kNames[kFileKindCount] = {"source", "preprocessed", "assembly",
                                            "object", "library",      "executable"};
}  // namespace

const char* kind_name(FileKind kind) { return kNames[kind_number(kind)]; }

// Linear, case-sensitive search over the table; an unknown name gives nullopt.
std::optional<FileKind> kind_named(std::string_view name) {
  for (int i = 0; i < kFileKindCount; ++i)
    if (name == kNames[i]) return kind_of_number(i);
  return std::nullopt;
}

}  // namespace spanlight::driver
