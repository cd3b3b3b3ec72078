#include "support/checksum.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace spanlight {
namespace {

TEST(Checksum, KnownValues) {
  struct Case {
    std::string bytes;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"", 0xffffffffu},
      {"abc", 0x13f7b854u},
      // Bytes from 0x80 on are taken signed: T[0xff] ^ 0xffffff80 ^ 0xffffff00.
      {"\x80", 0x2d02ef0du},
  };
  for (const Case& c : cases) EXPECT_EQ(checksum_of(c.bytes), c.expected) << '"' << c.bytes << '"';
}

TEST(Checksum, IncrementalEqualsWhole) {
  Checksum sum;
  sum.add("a");
  sum.add(std::string_view("bc"));
  EXPECT_EQ(sum.value(), checksum_of("abc"));
}

TEST(Checksum, FileSkipsCarriageReturnBeforeLineFeedOnly) {
  testing::TempDir dir;
  const std::string unix_text = "int a;\nint b;\n";
  EXPECT_EQ(checksum_of_file(dir.write("lf.c", unix_text)), checksum_of(unix_text));
  EXPECT_EQ(checksum_of_file(dir.write("crlf.c", "int a;\r\nint b;\r\n")), checksum_of(unix_text));
  // A carriage return not followed by a line feed counts, also at the end.
  EXPECT_EQ(checksum_of_file(dir.write("cr.c", "a\rb\r\r\n\r")), checksum_of("a\rb\r\n\r"));
}

TEST(Checksum, CarriageReturnAtBlockBoundary) {
  testing::TempDir dir;
  // The carriage return is the last byte of the first 16384-byte block.
  std::string text(16383, 'x');
  text += "\r\nyy\r";
  std::string seen(16383, 'x');
  seen += "\nyy\r";
  EXPECT_EQ(checksum_of_file(dir.write("boundary.c", text)), checksum_of(seen));
}

TEST(Checksum, MissingFileHasNoChecksum) {
  EXPECT_EQ(checksum_of_file("/nonexistent/file.c"), std::nullopt);
}

}  // namespace
}  // namespace spanlight
