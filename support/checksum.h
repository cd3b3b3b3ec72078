// The 32-bit module checksum that ties a module map to its sources and its
// compiled module. It is CRC-32's table with an unusual update (each byte is
// taken signed and added after the table look-up) and no final inversion:
// "abc" gives 0x13f7b854, nothing gives 0xffffffff.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace spanlight {

class Checksum {
 public:
  static constexpr std::uint32_t kInitial = 0xFFFFFFFFu;

  void add(char byte) {
    // The byte is sign-extended, as a signed char promoted to int is.
    const auto b = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(byte)));
    value_ = table()[(value_ >> 8) & 0xFF] ^ b ^ (value_ << 8);
  }
  void add(std::string_view bytes) {
    for (char c : bytes) add(c);
  }
  std::uint32_t value() const { return value_; }

 private:
  static const std::uint32_t* table();
  std::uint32_t value_ = kInitial;
};

std::uint32_t checksum_of(std::string_view bytes);

// Reads `file` from its current position to its end in blocks of 16384 bytes
// and returns the checksum of what a Windows text-mode read sees: a carriage
// return directly before a line feed is skipped. Returns nullopt on a read error.
std::optional<std::uint32_t> checksum_of_stream(std::FILE* file);
std::optional<std::uint32_t> checksum_of_file(const std::string& path);

}  // namespace spanlight
