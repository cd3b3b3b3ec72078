// Finding instrumented modules in compiled files: every identification
// string "@($):coVR:<crc>:<crc>:<crc>:<locations>:<map path>" that instcc
// appends to an instrumented source ends up in the object, and in every
// archive, program or shared library made from it. The scan reads the file
// in blocks and never keeps more than a bounded text after a marker.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spanlight::driver {

// What one module's identification string says.
struct ModuleIdentification {
  std::uint32_t checksums[3] = {0, 0, 0};  // original, source, tokens
  std::uint64_t location_count = 0;
  std::string map_path;
};

// The longest text after a marker that is looked at; a longer one cannot be
// a module's string (map paths are file names) and is skipped.
inline constexpr std::size_t kMaxIdentificationText = 4096;

struct ScanResult {
  // The text after each marker, up to its NUL, `"`, `>`, line feed or the
  // end of the file, in file order.
  std::vector<std::string> texts;
  // The file carries an offset module ("@(//)CovInstr"): it is a linked
  // program or shared library, whose modules belong to its own master map.
  bool has_offset_module = false;
};

// Scans a whole stream. False when reading fails before its end.
bool scan_identifications(std::istream& in, ScanResult& result);

// The module identification in the text after a marker, or nullopt when the
// text is not a module's string (such as the module's other string).
std::optional<ModuleIdentification> parse_identification(std::string_view text);

}  // namespace spanlight::driver
