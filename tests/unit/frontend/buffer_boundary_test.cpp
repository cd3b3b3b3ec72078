// The scanner reads its input in blocks; what it decides by looking at the
// text after a token must not depend on where a block ends. Each snippet is
// moved byte by byte across the end of the first block, and instcc must
// write the same map at every offset.
#include <gtest/gtest.h>

#include <string>

#include "instcc_in_process.h"

namespace spanlight::testing {
namespace {

constexpr std::size_t kBlock = 16384;  // flex's default buffer size
constexpr int kPaddingLines = 256;

// `bytes` of comment lines, always kPaddingLines of them, so that what
// follows stands on the same line whatever its offset.
std::string padding(std::size_t bytes) {
  std::string text;
  for (int i = 0; i < kPaddingLines; ++i) {
    const std::size_t length = bytes / kPaddingLines + (static_cast<std::size_t>(i) < bytes % kPaddingLines ? 1 : 0);
    text += "//" + std::string(length - 3, 'x') + "\n";
  }
  return text;
}

struct MapRun {
  int status;
  std::string map;
};

MapRun instcc_map(const std::string& source) {
  TempDir dir;
  const int status = instcc_in_process(dir, source, "gcc12_c++", {"-sc"}).status;
  // The module's name (a new folder each time) and checksums of the whole
  // text are left out: the rest says what was found.
  const std::string map = TempDir::read(dir.file("s.cwm"));
  const std::size_t found = map.find("#num_locs");
  return {status, found == std::string::npos ? map : map.substr(found)};
}

TEST(BufferBoundary, LookAheadSeesPastTheScannersBlock) {
  const char* snippets[] = {
      // `A (`: the constructor's name, decided by the `(` after it.
      "struct A { int v; A (int x) {} };\n",
      "struct A { int v; A  (int x) {} };\n",
      // `(` before `*` or `B::*`: a declarator, not a functional cast (which
      // would get a statement probe around it).
      "struct B { int f(int); };\n"
      "void g(int k) { int ( *p)(int) = k ? 0 : 0; int (B:: *m)(int) = k > 1 ? 0 : 0; (void)p; (void)m; }\n",
  };
  for (const std::string snippet : snippets) {
    const MapRun reference = instcc_map(padding(kBlock / 2) + snippet);
    ASSERT_EQ(reference.status, 0) << snippet;
    for (std::size_t start = kBlock - snippet.size() - 40; start <= kBlock + 40; ++start) {
      const MapRun moved = instcc_map(padding(start) + snippet);
      EXPECT_EQ(moved.status, 0) << snippet << " at offset " << start;
      EXPECT_EQ(moved.map, reference.map) << snippet << " at offset " << start;
    }
  }
}

}  // namespace
}  // namespace spanlight::testing
