/*
 * Checks the text that module_map_text produces for a ModuleMap, and how a Filter file shapes it.
 * The cases cover the whole sample map against its expected text, and the header and file halves
 * that join into the full text. Others cover filters that drop include files, the coverage words,
 * and the "#crcs" line built from the modification time and the checksum. The last ones cover the
 * trailing objects section and the identification strings added to instrumented output. Most tests
 * write a filter file through text_with_filter and then search the produced text for one section.
 */
#include "map_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "map_test_util.h"
#include "support/filterman.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

// Writes filter_text to a file named cw_filter in a fresh temporary directory. The Filter is built
// from that file, with its diagnostics sent to a local stream that nothing reads, and the map is
// rendered while the directory still exists. An empty filter_text gives a filter that excludes
// nothing.
std::string text_with_filter(const ModuleMap& map, const std::string& filter_text) {
  testing::TempDir dir;
  std::ostringstream diagnostics;
  const Filter filter(dir.write("cw_filter", filter_text), diagnostics);
  return module_map_text(map, filter);
}

TEST(MapWriter, SampleMapExactly) {
  EXPECT_EQ(text_with_filter(testing::sample_map(), "EXCLUDE /usr/include/*\n"), testing::sample_map_text());
}

TEST(MapWriter, HeaderAndFilesAreTheTwoHalves) {
  const ModuleMap map = testing::sample_map();
  // Built from a path that does not exist. As the expected includes show, such a filter excludes
  // nothing, so /usr/include/stdio.h stays listed here.
  const Filter filter("/nonexistent/cw_filter");
  std::string header;
  append_map_header(header, map, filter);
  std::string files;
  append_map_files(files, map, filter);
  const std::string includes = "#includes\n/usr/include/stdio.h\nb.h\nempty.h\n";
  EXPECT_EQ(header.substr(header.size() - includes.size()), includes);
  // "#mainfile\n" and "#functions" are ten characters each, so the first 20 characters are exactly
  // the two section heads that open the file half.
  EXPECT_EQ(files.substr(0, 20), "#mainfile\n#functions");
  EXPECT_EQ(header + files, module_map_text(map, filter));
  // With nothing excluded, every file index of the sample map, 0 to 3, is written.
  EXPECT_EQ(written_files(map.files, filter), (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(MapWriter, FilterExcludingEverythingLeavesTheMainFile) {
  const std::string text = text_with_filter(testing::sample_map(), "EXCLUDE *\n");
  // "#includes" is followed directly by "#mainfile", so no include name is listed.
  EXPECT_NE(text.find("#includes\n#mainfile\n#functions\n"), std::string::npos);
  EXPECT_EQ(text.find("#includefile"), std::string::npos);
  EXPECT_NE(text.find("#num_locs\n18\n"), std::string::npos);  // their locations still count
  // The main file is written even when the filter excludes it.
  EXPECT_NE(text.find("main( void )"), std::string::npos);
}

TEST(MapWriter, FileWithoutIncludes) {
  ModuleMap map;
  map.module_name = "x.c";
  map.offset_variable = "cov0abcdef";
  map.language = "C";
  map.files.register_original("x.c");
  map.files.add_directive(1, "x.c", 1);
  const std::string text = text_with_filter(map, "");
  // No modification time, checksum or coverage is set. So the "#crcs" line carries -1 and three
  // zero checksums, both counts are 0, and "#coverages" is empty.
  EXPECT_EQ(text,
            "#module_name\nx.c\n#crcs\n-1 00000000 00000000 00000000\n#num_locs\n0\n#mcctablesize\n0\n"
            "#offsetvar\ncov0abcdef\n#language\nC\n#coverages\n#includes\n"
            "#mainfile\n#functions\n#decisions\n#switches\n#statements\n#catches\n");
}

// clang names the C++ library's headers through its own directory, with
// `..` in them: the filter sees where they really lie.
TEST(MapWriter, FilterSeesHeaderNamesWithTheirDotsResolved) {
  ModuleMap map;
  map.module_name = "x.cpp";
  map.files.register_original("x.cpp");
  map.files.add_directive(1, "x.cpp", 1);
  // Resolving the dots turns this name into /usr/include/c++/12/vector. /usr/bin/.. is /usr, and
  // the four ".." after 12 climb back through 12, x86_64-linux-gnu, gcc and lib to /usr. The
  // resolved name then matches the EXCLUDE pattern.
  map.files.add_directive(2, "/usr/bin/../lib/gcc/x86_64-linux-gnu/12/../../../../include/c++/12/vector", 1);
  map.files.add_directive(3, "x.cpp", 2);
  map.files.add_directive(4, "src/../mine.h", 1);
  const std::string text = text_with_filter(map, "EXCLUDE /usr/include/*\n");
  // Only src/../mine.h is listed, and its dots are left in: the resolved form is used for
  // matching, not for the name that is written.
  EXPECT_NE(text.find("#includes\nsrc/../mine.h\n#mainfile"), std::string::npos) << text;
}

TEST(MapWriter, CoverageWords) {
  // An unset coverage and kNone both leave the "#coverages" section empty. Each other value writes
  // one word on its own line.
  const std::pair<std::optional<MapCoverage>, std::string> cases[] = {
      {std::nullopt, "#coverages\n#includes\n"},
      {MapCoverage::kNone, "#coverages\n#includes\n"},
      {MapCoverage::kFunction, "#coverages\nfc\n#includes\n"},
      {MapCoverage::kDecision, "#coverages\ndc\n#includes\n"},
      {MapCoverage::kConditionDecision, "#coverages\ncdc\n#includes\n"},
      {MapCoverage::kMultipleCondition, "#coverages\nmcc\n#includes\n"},
  };
  for (const auto& [coverage, expected] : cases) {
    ModuleMap map;
    map.coverage = coverage;
    map.files.register_original("x.c");
    const std::string text = text_with_filter(map, "");
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

TEST(MapWriter, ModificationTime) {
  testing::TempDir dir;
  const std::string path = dir.write("a.c", "int x;\n");
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The time is the file's st_mtime, and a file that stat cannot reach gives -1.
  EXPECT_EQ(modification_time_of(path), static_cast<long>(info.st_mtime));
  EXPECT_EQ(modification_time_of(dir.file("missing.c")), -1);

  ModuleMap map;
  map.modification_time = modification_time_of(dir.file("missing.c"));
  map.original_checksum = 0xabc;
  map.files.register_original("missing.c");
  // The -1 time is printed as it is. The checksum 0xabc is printed as eight lowercase hex digits,
  // zero padded.
  EXPECT_NE(text_with_filter(map, "").find("#crcs\n-1 00000abc 00000000 00000000\n"), std::string::npos);
}

TEST(MapWriter, ObjectsSectionAfterTheLastFileBlock) {
  ModuleMap map;
  map.files.register_original("x.c");
  // The objects text is copied verbatim under "#objects", after the "#catches" line that closes
  // the last file block.
  map.objects = "Name: {file}x.c 0 1 \nParents: \nChildren: \nMethods: 0 \nMetrics: 0 0 0 \n";
  const std::string text = text_with_filter(map, "");
  EXPECT_EQ(text.substr(text.find("#catches\n")),
            "#catches\n#objects\nName: {file}x.c 0 1 \nParents: \nChildren: \nMethods: 0 \nMetrics: 0 0 0 \n");
}

TEST(MapWriter, IdentificationStrings) {
  // The backslashes of the path are doubled inside the generated C string literals. The three
  // checksums are eight hex digits each, and the last number, 18, is written in decimal.
  EXPECT_EQ(identification_strings("C:\\maps\\a.cwm", "cov0123abc", 0x1234abcd, 0xffffffff, 0xbeef, 18),
            "\nchar coVM_23abc[] = \"@($):coVM:C:\\\\maps\\\\a.cwm\";\n"
            "char coVR_23abc[] = \"@($):coVR:1234abcd:ffffffff:0000beef:18:C:\\\\maps\\\\a.cwm\";\n");
  // S drops the first five characters whatever they are.
  EXPECT_EQ(identification_strings("m.cwm", "xyzwvQ", 0, 0, 0, 0),
            "\nchar coVM_Q[] = \"@($):coVM:m.cwm\";\n"
            "char coVR_Q[] = \"@($):coVR:00000000:00000000:00000000:0:m.cwm\";\n");
  // An offset variable shorter than five characters leaves an empty suffix, giving coVM_ and
  // coVR_.
  EXPECT_EQ(identification_strings("/tmp/m.cwm", "cov", 1, 2, 3, 4),
            "\nchar coVM_[] = \"@($):coVM:/tmp/m.cwm\";\n"
            "char coVR_[] = \"@($):coVR:00000001:00000002:00000003:4:/tmp/m.cwm\";\n");
  // Local to the module for gcc: the same texts, in static arrays kept.
  EXPECT_EQ(identification_strings("/tmp/m.cwm", "cov0123abc", 1, 2, 3, 4, true),
            "\nstatic char coVM_23abc[] __attribute__((used)) = \"@($):coVM:/tmp/m.cwm\";\n"
            "static char coVR_23abc[] __attribute__((used)) = \"@($):coVR:00000001:00000002:00000003:4:/tmp/m.cwm\";\n");
}

}  // namespace
}  // namespace spanlight
