/*
 * Computes the module checksum of a string, of an open stream or of a named file; the stream path
 * folds each carriage-return/line-feed pair into a lone line feed before feeding bytes to
 * Checksum, and the file path only opens and closes the file around it.
 */
#include "checksum.h"

#include <array>

namespace spanlight {

namespace {

std::array<std::uint32_t, 256> make_table() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

}  // namespace

// Built once, on the first call, and shared by every Checksum from then on.
const std::uint32_t* Checksum::table() {
  static const std::array<std::uint32_t, 256> t = make_table();
  return t.data();
}

std::uint32_t checksum_of(std::string_view bytes) {
  Checksum sum;
  sum.add(bytes);
  return sum.value();
}

std::optional<std::uint32_t> checksum_of_stream(std::FILE* file) {
  constexpr std::size_t kBlock = 16384;
  char block[kBlock];
  Checksum sum;
  bool pending_cr = false;  // a carriage return that ended the previous block
  for (;;) {
    const std::size_t n = std::fread(block, 1, kBlock, file);
    for (std::size_t i = 0; i < n; ++i) {
      const char c = block[i];
      // A held carriage return is added only when this byte is not a line feed, so "\r\r\n" sums
      // as "\r\n"; holding it across loop turns lets a pair split by a block boundary fold as
      // well.
      if (pending_cr) {
        pending_cr = false;
        if (c != '\n') sum.add('\r');
      }
      if (c == '\r') {
        pending_cr = true;
        continue;
      }
      sum.add(c);
    }
    // A short read means end of file or a read error, which ferror tells apart below.
    if (n < kBlock) break;
  }
  if (std::ferror(file)) return std::nullopt;
  if (pending_cr) sum.add('\r');
  return sum.value();
}

std::optional<std::uint32_t> checksum_of_file(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  auto sum = checksum_of_stream(file);
  std::fclose(file);
  return sum;
}

}  // namespace spanlight
