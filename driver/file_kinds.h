// The kinds of files along a build. A kind's number orders it along the
// build and is also the stage number of a command (1 preprocess only,
// 2 assemble only, 3 compile only, 5 compile and link).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace spanlight::driver {

enum class FileKind { kSource = 0, kPreprocessed = 1, kAssembly = 2, kObject = 3, kLibrary = 4, kExecutable = 5 };

inline constexpr int kFileKindCount = 6;

inline int kind_number(FileKind kind) { return static_cast<int>(kind); }
inline FileKind kind_of_number(int number) { return static_cast<FileKind>(number); }

// "source", "preprocessed", "assembly", "object", "library", "executable".
const char* kind_name(FileKind kind);
std::optional<FileKind> kind_named(std::string_view name);

}  // namespace spanlight::driver
