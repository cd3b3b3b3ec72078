/*
 * Streams a compiled file in 64 KiB blocks through a sliding window and collects the raw text
 * after each "@($)" marker, noting whether the offset module's marker appears anywhere.
 * parse_identification then splits one collected text into three checksums, a location count and a
 * map path. The scan only gathers texts; it judges none of them.
 */
#include "driver/module_scan.h"

#include <algorithm>
#include <istream>

#include "support/regexp.h"

namespace spanlight::driver {

namespace {

constexpr std::string_view kMarker = "@($)";
constexpr std::string_view kOffsetModuleMarker = "@(//)CovInstr";
constexpr std::size_t kBlock = 64 * 1024;

bool ends_text(char c) { return c == '\0' || c == '"' || c == '>' || c == '\n'; }

}  // namespace

bool scan_identifications(std::istream& in, ScanResult& result) {
  // `window` holds the bytes not yet done with; between blocks only an
  // unfinished text after a marker, or the last bytes that may begin a
  // marker, are kept.
  std::string window;
  std::string block(kBlock, '\0');
  bool end = false;
  while (!end) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    window.append(block.data(), got);
    if (got < block.size()) {
      if (in.bad()) return false;
      end = true;
    }
    // The window still holds the last bytes of the previous block, so a marker split between two
    // reads is found here.
    if (window.find(kOffsetModuleMarker) != std::string::npos) result.has_offset_module = true;

    std::size_t position = 0;
    std::size_t unfinished = std::string::npos;  // a marker whose text goes on in the next block
    for (;;) {
      const std::size_t marker = window.find(kMarker, position);
      if (marker == std::string::npos) break;
      const std::size_t start = marker + kMarker.size();
      // The limit is one byte past the maximum, so a text of exactly 4096 bytes can still end
      // normally while a longer one is told apart.
      const std::size_t limit = std::min(window.size(), start + kMaxIdentificationText + 1);
      std::size_t stop = start;
      while (stop < limit && !ends_text(window[stop])) ++stop;
      // Only this marker is dropped; any marker inside the long text is still searched for from
      // `start`.
      if (stop - start > kMaxIdentificationText) {  // too long for a module's string
        position = start;
        continue;
      }
      // The marker and its text are carried into the next block, so the window keeps at most the
      // marker plus 4096 bytes of text from before.
      if (stop == window.size() && !end) {
        unfinished = marker;
        break;
      }
      result.texts.push_back(window.substr(start, stop - start));
      position = stop;
    }
    if (unfinished != std::string::npos) {
      window.erase(0, unfinished);
    } else {
      // Keeps 12 bytes, one short of the longer marker, so that either marker split across blocks
      // is completed by the next read; bytes before `position` are already handled.
      const std::size_t tail = kOffsetModuleMarker.size() - 1;
      window.erase(0, std::max(position, window.size() > tail ? window.size() - tail : 0));
    }
  }
  return true;
}

std::optional<ModuleIdentification> parse_identification(std::string_view text) {
  // Compiled once, on the first call.
  static const Regexp expression = [] {
    Regexp r;
    r.compile("^:coVR:([0-9a-fA-F]+):([0-9a-fA-F]+):([0-9a-fA-F]+):([0-9]+):(.+)$", Regexp::Dialect::kExtended);
    return r;
  }();
  const auto groups = expression.search_groups(text);
  if (!groups) return std::nullopt;
  ModuleIdentification id;
  for (int i = 0; i < 3; ++i) {
    const std::string_view digits = (*groups)[static_cast<std::size_t>(i + 1)].of(text);
    // Eight hex digits and 19 decimal digits always fit their types, so stoul and stoull cannot
    // throw; longer runs of leading zeros are rejected too. Example: ":coVR:1a:2b:3c:42:m.map"
    // gives checksums 0x1a, 0x2b and 0x3c, 42 locations and the map path "m.map".
    if (digits.size() > 8) return std::nullopt;
    id.checksums[i] = static_cast<std::uint32_t>(std::stoul(std::string(digits), nullptr, 16));
  }
  const std::string_view count = (*groups)[4].of(text);
  if (count.size() > 19) return std::nullopt;
  id.location_count = std::stoull(std::string(count));
  id.map_path = std::string((*groups)[5].of(text));
  return id;
}

}  // namespace spanlight::driver
