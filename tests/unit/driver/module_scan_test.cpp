// Scanning compiled files for identification strings: the texts after each
// marker, their ends, the bound on their length, markers across the reading
// blocks, and the module string's fields.
#include "driver/module_scan.h"

#include <gtest/gtest.h>

#include <sstream>

namespace spanlight::driver {
namespace {

using Texts = std::vector<std::string>;

ScanResult scan(const std::string& bytes) {
  std::istringstream in(bytes);
  ScanResult result;
  EXPECT_TRUE(scan_identifications(in, result));
  return result;
}

TEST(ModuleScan, TextsEndAtNulQuoteAngleLineFeedOrTheEnd) {
  const std::string bytes = std::string("xx@($):a", 8) + '\0' + "@($):b\"c@($):d>e@($):f\ng@($):tail";
  EXPECT_EQ(scan(bytes).texts, (Texts{":a", ":b", ":d", ":f", ":tail"}));
  EXPECT_FALSE(scan(bytes).has_offset_module);
  EXPECT_TRUE(scan("data @(//)CovInstr 01/02/03").has_offset_module);
}

TEST(ModuleScan, MarkersAcrossReadingBlocks) {
  // Blocks are 64 KiB: put markers, and the texts after them, across the
  // boundary at every offset around it.
  for (std::size_t at = 65536 - 20; at <= 65536 + 2; ++at) {
    std::string bytes(at, 'x');
    bytes += "@($):coVR:1:2:3:4:/a/long/enough/path.cwm";
    bytes += '\0';
    bytes += std::string(100, 'y') + "@(//)CovInstr";
    const ScanResult result = scan(bytes);
    EXPECT_EQ(result.texts, (Texts{":coVR:1:2:3:4:/a/long/enough/path.cwm"})) << at;
    EXPECT_TRUE(result.has_offset_module);
  }
  std::string split(65536 - 7, 'x');
  split += "@(//)CovInstr";
  EXPECT_TRUE(scan(split).has_offset_module);
}

TEST(ModuleScan, OverlongTextIsSkipped) {
  std::string bytes = "@($):" + std::string(kMaxIdentificationText + 10, 'p');
  bytes += '\0';
  bytes += "@($):ok";
  bytes += '\0';
  EXPECT_EQ(scan(bytes).texts, (Texts{":ok"}));
  std::string longest = "@($)" + std::string(kMaxIdentificationText, 'q') + '"';
  EXPECT_EQ(scan(longest).texts.size(), 1u);
}

TEST(ModuleScan, ModuleStringFields) {
  const auto id = parse_identification(":coVR:0835286c:E0F39C15:00000001:7:/tmp/dir with blank/a.cwm");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->checksums[0], 0x0835286cu);
  EXPECT_EQ(id->checksums[1], 0xe0f39c15u);
  EXPECT_EQ(id->checksums[2], 1u);
  EXPECT_EQ(id->location_count, 7u);
  EXPECT_EQ(id->map_path, "/tmp/dir with blank/a.cwm");
  for (const char* other : {":coVM:/tmp/a.cwm", ":coVR:0835286c:e0f39c15:7:/a.cwm", ":coVR:xx:1:2:3:/a.cwm",
                            ":coVR:1:2:3:4:", "coVR:1:2:3:4:/a.cwm", ":coVR:1:2:3:-4:/a.cwm"})
    EXPECT_FALSE(parse_identification(other)) << other;
}

}  // namespace
}  // namespace spanlight::driver
