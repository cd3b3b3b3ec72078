/*
 * Exercises run_instcc, which takes the instcc command line and opens its five files. It then
 * parses the options, builds the parse step through a factory it is given, and writes the
 * instrumented text and the map. The RunTest fixture supplies that factory as a FakeParse.
 * FakeParse echoes the source, turns "# N \"name\"" lines into directives and "STMT" lines into
 * statement records, and logs what it received in the fixture's FakeLog. RunEnvironment routes
 * diagnostics to a string stream and names the type-names file. The tests check exit statuses, the
 * order of messages, which files exist, and the exact instrumented and map text with its
 * checksums.
 */
#include "instcc_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <regex>
#include <sstream>

#include "map_writer.h"
#include "support/checksum.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

// What the fake parse saw.
struct FakeLog {
  // Counts FakeParse constructions, so 0 shows that run_instcc stopped before building the parse
  // step.
  int made = 0;
  RunSettings settings;
  std::vector<std::string> type_names;
  std::string original_name;  // file 0 when the parse was made
};

// A stand-in for the front end: copies the source to the instrumented file;
// "# N \"name\"" lines are line directives, a line "STMT" files a statement
// record, "FAIL" fails the parse (after writing what came before it),
// "HUGE" allocates far more memory than there is.
class FakeParse : public ParseStep {
 public:
  // Captures the name of file 0 at construction. This is how the tests see that run_instcc
  // registered the original file in the FileTable before asking for the parse.
  FakeParse(const RunSettings& settings, FileTable& files, FakeLog& log) : files_(files), log_(log) {
    ++log_.made;
    log_.settings = settings;
    log_.original_name = files.file_count() > 0 ? files.file(0).name : "";
  }
  void add_type_name(const std::string& name) override { log_.type_names.push_back(name); }
  // Reads the source one fgets call at a time, up to 1023 characters each. lines_ is stored only
  // when the loop ends, so a FAIL leaves lines_read at 0 whatever came before it.
  bool run(std::FILE* source, std::FILE* out) override {
    char buffer[1024];
    unsigned input_line = 0;
    while (std::fgets(buffer, sizeof buffer, source)) {
      std::string line(buffer);
      // FAIL returns before it is copied, so the instrumented file ends with the line before it.
      if (line == "FAIL\n") return false;
      if (line == "HUGE\n") {
        // The test expects this allocation to end the process through memory_exhausted with status
        // 0 (see MemoryExhaustedDuringTheParse).
        volatile std::size_t size = std::size_t{1} << 50;
        void* p = ::operator new(size);
        ::operator delete(p);
      }
      int file_line = 0;
      char name[512];
      if (std::sscanf(buffer, "# %d \"%511[^\"]\"", &file_line, name) == 2) {
        files_.add_directive(input_line + 1, name, file_line);
      } else {
        // Every other line feeds the token checksum without its final character, the newline. So
        // "int x;\n" and three "STMT\n" lines are checksummed as "int x;STMTSTMTSTMT".
        tokens_.add(line.substr(0, line.size() - 1));
        if (line == "STMT\n") {
          // The record is filed under the current input index. It carries the next location number
          // and the line that position_of maps that index to, and locations count from 0 in input
          // order.
          files_.records_at(input_line).statements.push_back({locations_, files_.position_of(input_line).line});
          ++locations_;
        }
      }
      // Directive lines are copied too, so the instrumented text begins with the source unchanged.
      std::fputs(buffer, out);
      ++input_line;
    }
    lines_ = input_line;
    return true;
  }
  unsigned lines_read() const override { return lines_; }
  unsigned location_count() const override { return locations_; }
  std::uint32_t token_checksum() const override { return tokens_.value(); }
  // This value reaches "#mcctablesize" only under -mcc coverage; otherwise the map shows 0.
  int mcc_table_size() const override { return 5; }

 private:
  FileTable& files_;
  FakeLog& log_;
  Checksum tokens_;
  unsigned lines_ = 0;
  unsigned locations_ = 0;
};

class RunTest : public ::testing::Test {
 protected:
  // type_names_file points into the temporary directory so that TypeNames can write it. Runs
  // without that file still succeed.
  RunTest() {
    environment_.diagnostics = &diagnostics_;
    environment_.type_names_file = dir_.file("typenames.cwx");
  }

  // instcc [options] original source instrumented map filter cov0123abc, with
  // the files named in the temporary directory unless a name is absolute.
  int run(const std::vector<std::string>& options, const std::string& original = "a.c",
          const std::string& source = "a.i", const std::string& instrumented = "a.inst.c",
          const std::string& map = "a.cwm", const std::string& filter = "cw_filter") {
    // The argument list is the program name, the options, the five paths (original, source,
    // instrumented, map, filter), then the offset variable.
    std::vector<std::string> arguments = {"instcc"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    for (const std::string& name : {original, source, instrumented, map, filter}) arguments.push_back(path(name));
    arguments.push_back("cov0123abc");
    return run_arguments(arguments);
  }
  int run_arguments(const std::vector<std::string>& arguments) {
    return run_instcc(
        arguments,
        [this](const RunSettings& settings, FileTable& files) {
          // The lambda captures this, so each FakeParse logs into the fixture's log_, which
          // outlives it.
          return std::make_unique<FakeParse>(settings, files, log_);
        },
        environment_);
  }
  // Absolute names and the empty name pass through; any other name goes into the temporary
  // directory.
  std::string path(const std::string& name) const { return name.empty() || name[0] == '/' ? name : dir_.file(name); }
  void write_sources(const std::string& source_text = "int x;\nSTMT\n") {
    dir_.write("a.c", "int x;\n");
    dir_.write("a.i", source_text);
  }
  std::string read(const std::string& name) const { return testing::TempDir::read(path(name)); }
  bool exists(const std::string& name) const {
    struct stat info;
    return ::stat(path(name).c_str(), &info) == 0;
  }

  testing::TempDir dir_;
  std::ostringstream diagnostics_;
  RunEnvironment environment_;
  FakeLog log_;
};

TEST_F(RunTest, TooFewArguments) {
  write_sources();
  // Only five arguments follow the program name. The message names the first argument, neither
  // output file is created, and the parse is never built.
  EXPECT_EQ(run_arguments({"./instcc", path("a.c"), path("a.i"), path("o.c"), path("o.cwm"), "cov0x"}), -1);
  EXPECT_EQ(diagnostics_.str(), "Error: ./instcc cannot be used from the command line.\n");
  EXPECT_FALSE(exists("o.c"));
  EXPECT_FALSE(exists("o.cwm"));
  EXPECT_EQ(log_.made, 0);
  EXPECT_EQ(run_arguments({"instcc"}), -1);
  EXPECT_EQ(run_arguments({}), -1);
}

TEST_F(RunTest, SixArgumentsAreEnough) {
  write_sources();
  // The filter file cw_filter is never written here, and its absence is not reported.
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(diagnostics_.str(), "");
  EXPECT_EQ(log_.made, 1);
}

struct OpenCase {
  std::string original, source, instrumented, map;
  std::vector<std::string> options;
  int status;
  std::string messages;  // with D for the directory
};

TEST_F(RunTest, OpenOrderAndStatuses) {
  write_sources();
  const std::string nodir = "/nonexistent-dir/";
  // Files are opened in the order map, instrumented, source, original, and every failure is
  // reported. The status is that of the last failure: map -5, instrumented -4, source -3, original
  // -2. With a missing source and an unopenable instrumented and map file, the source comes last,
  // so the status is -3. Option errors follow all file errors and replace -2 with -1, while a
  // warning such as -frob keeps -2.
  const OpenCase cases[] = {
      {"a.c", "a.i", "o.c", nodir + "o.cwm", {}, -5, "Error : cannot open map file: /nonexistent-dir/o.cwm\n"},
      {"a.c", "a.i", nodir + "o.c", "o.cwm", {}, -4, "Error : cannot open instr file: /nonexistent-dir/o.c\n"},
      {"a.c", "missing.i", "o.c", "o.cwm", {}, -3, "Error : cannot open source file: D/missing.i\n"},
      {"missing.c", "a.i", "o.c", "o.cwm", {}, -2, "Error : cannot open original file: D/missing.c\n"},
      // The last status recorded wins.
      {"missing.c", "missing.i", "o.c", "o.cwm", {}, -2,
       "Error : cannot open source file: D/missing.i\nError : cannot open original file: D/missing.c\n"},
      {"a.c", "missing.i", nodir + "o.c", nodir + "o.cwm", {}, -3,
       "Error : cannot open map file: /nonexistent-dir/o.cwm\n"
       "Error : cannot open instr file: /nonexistent-dir/o.c\n"
       "Error : cannot open source file: D/missing.i\n"},
      {"missing.c", "missing.i", nodir + "o.c", nodir + "o.cwm", {"-frob"}, -2,
       "Error : cannot open map file: /nonexistent-dir/o.cwm\n"
       "Error : cannot open instr file: /nonexistent-dir/o.c\n"
       "Error : cannot open source file: D/missing.i\n"
       "Error : cannot open original file: D/missing.c\n"
       "**Warning : option -frob ignored\n"},
      // Options are parsed after the files; their errors come last.
      {"missing.c", "a.i", nodir + "o.c", "o.cwm", {"-set:bogus"}, -1,
       "Error : cannot open instr file: /nonexistent-dir/o.c\n"
       "Error : cannot open original file: D/missing.c\n"
       "Error : invalid configuration property \"bogus\"\n"},
      // A directory cannot be read as a file.
      {"a.c", ".", "o.c", "o.cwm", {}, -3, "Error : cannot open source file: D/.\n"},
      {".", "a.i", "o.c", "o.cwm", {}, -2, "Error : cannot open original file: D/.\n"},
  };
  for (const OpenCase& c : cases) {
    diagnostics_.str("");
    const int status = run(c.options, c.original, c.source, c.instrumented, c.map);
    std::string expected = c.messages;
    // path("x") ends in "/x", so dropping its last character leaves the directory with its
    // trailing slash.
    const std::string directory = path("x").substr(0, path("x").size() - 1);  // with its final '/'
    // Swaps each "D/" in the expected messages for that directory.
    for (std::size_t at; (at = expected.find("D/")) != std::string::npos;) expected.replace(at, 2, directory);
    EXPECT_EQ(status, c.status) << c.messages;
    EXPECT_EQ(diagnostics_.str(), expected) << c.messages;
  }
  // No case reaches the parse step.
  EXPECT_EQ(log_.made, 0);
}

TEST_F(RunTest, OptionErrorsStopAfterAllOptionsWithTheFilesOpened) {
  write_sources();
  // All four option messages appear in option order, and the status is -1 even though -mcc is
  // valid.
  EXPECT_EQ(run({"-set:bogus", "-config:nope", "-frob", "-unset:worse", "-mcc"}), -1);
  EXPECT_EQ(diagnostics_.str(),
            "Error : invalid configuration property \"bogus\"\n"
            "Error : invalid configuration \"nope\"\n"
            "**Warning : option -frob ignored\n"
            "Error : invalid configuration property \"worse\"\n");
  EXPECT_EQ(log_.made, 0);
  // The output files were opened (so created), and nothing was written.
  EXPECT_TRUE(exists("a.inst.c"));
  // The map file exists but is empty.
  EXPECT_EQ(read("a.cwm"), "");
}

TEST_F(RunTest, CompleteRunWritesInstrumentedTextAndMap) {
  const std::string source =
      "# 1 \"" + path("a.c") + "\"\n"
      "int x;\n"
      "# 1 \"/usr/include/stdio.h\" 1 3 4\n"
      "STMT\n"
      "# 1 \"" + path("b.h") + "\" 1\n"
      "STMT\n"
      "# 3 \"" + path("a.c") + "\" 2\n"
      "STMT\n";
  write_sources(source);
  dir_.write("cw_filter", "EXCLUDE /usr/include/*\n");
  // gcc12_c adds property 106, which the logged settings show below.
  ASSERT_EQ(run({"-config:gcc12_c"}), 0);
  EXPECT_EQ(diagnostics_.str(), "");

  // The three checksums cover the original file, the whole source, and the tokens FakeParse
  // collected.
  const std::uint32_t original_crc = checksum_of("int x;\n");
  const std::uint32_t source_crc = checksum_of(source);
  const std::uint32_t token_crc = checksum_of("int x;STMTSTMTSTMT");
  // The location count is 3, the number of STMT lines. It includes the one inside
  // /usr/include/stdio.h that the filter excludes.
  EXPECT_EQ(read("a.inst.c"), source + identification_strings(path("a.cwm"), "cov0123abc", original_crc, source_crc,
                                                              token_crc, 3, /*module_local=*/true));
  char crcs[100];
  std::snprintf(crcs, sizeof crcs, "%ld %08lx %08lx %08lx", modification_time_of(path("a.c")),
                static_cast<unsigned long>(original_crc), static_cast<unsigned long>(source_crc),
                static_cast<unsigned long>(token_crc));
  EXPECT_EQ(read("a.cwm"),
            "#module_name\n" + path("a.c") + "\n#crcs\n" + crcs +
                "\n#num_locs\n3\n#mcctablesize\n0\n#offsetvar\ncov0123abc\n#language\nC\n#coverages\ncdc\n"
                "#includes\n" + path("b.h") + "\n"
                "#mainfile\n#functions\n#decisions\n#switches\n#statements\n2 3\n#catches\n"
                "#includefile\n#functions\n#decisions\n#switches\n#statements\n1 1\n#catches\n");
  EXPECT_NE(modification_time_of(path("a.c")), -1);
  // The log shows three things. File 0 was the original when the parse was made, the offset
  // variable came from the last argument, and the level stayed at 0x0E.
  EXPECT_EQ(log_.original_name, path("a.c"));
  EXPECT_TRUE(log_.settings.properties.has(106));
  EXPECT_EQ(log_.settings.offset_variable, "cov0123abc");
  EXPECT_EQ(log_.settings.coverage_level, 0x0Eu);
}

TEST_F(RunTest, CarriageReturnsBeforeLineFeedsAreNotChecksummed) {
  // The original's "\r\n" is checksummed as "\n", so its checksum equals that of the source
  // holding the same text with a bare newline. Only the first two checksums are compared.
  dir_.write("a.c", "int x;\r\n");
  dir_.write("a.i", "int x;\n");
  ASSERT_EQ(run({}), 0);
  char expected[64];
  std::snprintf(expected, sizeof expected, "#crcs\n%ld %08lx %08lx ", modification_time_of(path("a.c")),
                static_cast<unsigned long>(checksum_of("int x;\n")), static_cast<unsigned long>(checksum_of("int x;\n")));
  EXPECT_NE(read("a.cwm").find(expected), std::string::npos);
}

TEST_F(RunTest, LevelsLanguageAndMccTableSize) {
  struct Case {
    std::vector<std::string> options;
    std::string coverages;  // the text between "#coverages\n" and "#includes"
    std::string language;
    std::string mcc;
  };
  // The two configurations ending in c++ switch the language word to C++, and mcctablesize shows
  // FakeParse's 5 only with mcc coverage.
  const Case cases[] = {
      {{}, "cdc\n", "C", "0"},
      {{"-no-cov"}, "", "C", "0"},
      {{"-no-cov", "-cdc"}, "", "C", "0"},
      {{"-no-cov", "-sc"}, "fc\n", "C", "0"},
      {{"-cdc", "-sc"}, "fc\n", "C", "0"},
      {{"-sc", "-cdc"}, "cdc\n", "C", "0"},
      {{"-dc"}, "dc\n", "C", "0"},
      {{"-mcc"}, "mcc\n", "C", "5"},
      {{"-config:msvc50_c++"}, "cdc\n", "C++", "0"},
      {{"-config:gcc12_c++", "-mcc"}, "mcc\n", "C++", "5"},
  };
  write_sources();
  for (const Case& c : cases) {
    ASSERT_EQ(run(c.options), 0);
    const std::string map = read("a.cwm");
    EXPECT_NE(map.find("#coverages\n" + c.coverages + "#includes\n"), std::string::npos) << map;
    EXPECT_NE(map.find("#language\n" + c.language + "\n"), std::string::npos) << map;
    EXPECT_NE(map.find("#mcctablesize\n" + c.mcc + "\n"), std::string::npos) << map;
  }
}

TEST_F(RunTest, TypeNames) {
  write_sources();
  // The names read from typenames.cwx follow the ten standard names. The empty line is skipped,
  // the "\r" before a newline is dropped, leading spaces are kept, and a last line without a
  // newline still counts.
  dir_.write("typenames.cwx", "my_t\n\nyour_t\r\n  spaced_t\nlast_t");
  ASSERT_EQ(run({}), 0);
  std::vector<std::string> expected = standard_type_names();
  for (const char* name : {"my_t", "your_t", "  spaced_t", "last_t"}) expected.push_back(name);
  EXPECT_EQ(log_.type_names, expected);
  EXPECT_EQ(standard_type_names().size(), 10u);
  EXPECT_EQ(standard_type_names().front(), "rb_tree_iterator");
  EXPECT_EQ(standard_type_names().back(), "openmode");

  // A missing file is not an error; -stl changes nothing.
  std::remove(dir_.file("typenames.cwx").c_str());
  log_.type_names.clear();
  // The standard names are passed with or without -stl.
  ASSERT_EQ(run({"-stl"}), 0);
  EXPECT_EQ(log_.type_names, standard_type_names());
  EXPECT_EQ(diagnostics_.str(), "");
}

TEST_F(RunTest, ParseFailureLeavesTheMapEmpty) {
  write_sources("int x;\nSTMT\nFAIL\nint y;\n");
  // A failed parse gives -6. The instrumented file keeps what FakeParse wrote before FAIL, and the
  // map file is left empty.
  EXPECT_EQ(run({}), -6);
  EXPECT_EQ(read("a.inst.c"), "int x;\nSTMT\n");
  EXPECT_EQ(read("a.cwm"), "");
}

TEST_F(RunTest, StatisticsLines) {
  write_sources("int x;\nSTMT\nint y;\n");
  ASSERT_EQ(run({"-s"}), 0);
  // With -s, the parse line comes after a carriage return, 80 spaces and another carriage return,
  // and it reports lines_read. A successful run then adds a blank line and the dump time. "0 min"
  // holds as long as each step takes under a minute.
  EXPECT_TRUE(std::regex_match(diagnostics_.str(),
                               std::regex("\r {80}\rParsed and generated 3 lines in 0 min [0-9]+ sec\\.\n"
                                          "\nDumped Map info in 0 min [0-9]+ sec\\.\n")))
      << diagnostics_.str();
  diagnostics_.str("");
  write_sources("FAIL\n");
  // After a failed parse only the parse line appears, with 0 lines because FakeParse never stored
  // its count.
  EXPECT_EQ(run({"-s"}), -6);
  EXPECT_TRUE(std::regex_match(diagnostics_.str(),
                               std::regex("\r {80}\rParsed and generated 0 lines in 0 min [0-9]+ sec\\.\n")))
      << diagnostics_.str();
}

TEST(MemoryHandler, MessageAndStatusZero) {
  // EXPECT_EXIT runs memory_exhausted in a child process. The anchored pattern requires the
  // message, wrapped in blank lines, to be all of its stderr output, and the exit status must be
  // 0.
  EXPECT_EXIT(memory_exhausted(), ::testing::ExitedWithCode(0), "^\n\n\\*\\*\\* Virtual memory exhausted!\n\n$");
}

TEST_F(RunTest, MemoryExhaustedDuringTheParse) {
  write_sources("int x;\nHUGE\n");
  // The allocation under HUGE must end the run the same way, with status 0 and the message,
  // instead of returning from run.
  EXPECT_EXIT(run({}), ::testing::ExitedWithCode(0), "Virtual memory exhausted!");
}

}  // namespace
}  // namespace spanlight
