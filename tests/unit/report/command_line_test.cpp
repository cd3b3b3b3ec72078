// spreport's command line and top-level run: options and their values,
// file words, list options, the usage text, messages and exit codes, and
// the coverage level lowered to the data present.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>

#include "report_settings.h"
#include "report_test_util.h"
#include "spreport_run.h"
#include "temp_dir.h"

namespace spanlight {
namespace {

using testing::calc_map;
using testing::CvrWriter;
using testing::master_map;

// Word 0 is the program name, as in argv, and the rest are split on blanks without quoting, so no
// case line can hold a word with a space; an empty line gives only the program name.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> words{"spreport"};
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Runs in a directory of its own, where relative file words are found.
class InTempDir : public ::testing::Test {
 protected:
  // getcwd with a null buffer allocates the result, hence the free after copying it; changing into
  // the temporary directory lets relative words such as a.cvr be found there.
  InTempDir() {
    char* cwd = getcwd(nullptr, 0);
    previous_ = cwd;
    free(cwd);
    EXPECT_EQ(chdir(dir_.file("").c_str()), 0);
  }
  ~InTempDir() override { EXPECT_EQ(chdir(previous_.c_str()), 0); }

  // dir_ is declared first, so it exists before the constructor's chdir, and it is destroyed only
  // after the destructor body has left it.
  testing::TempDir dir_;
  std::string previous_;
};

// exit_code 1 means parsing lets the run go on; messages is the exact error-stream text; expected
// is compared only for cases that go on.
struct ParseCase {
  const char* line;
  int exit_code;  // 1: go on and run; else the exit code
  const char* messages;
  ReportSettings expected;
};

// The captureless lambdas convert to this function pointer, so each case names only the fields
// that differ from a default ReportSettings.
ReportSettings with(void (*change)(ReportSettings&)) {
  ReportSettings s;
  change(s);
  return s;
}

class CommandLineWords : public InTempDir {};

TEST_F(CommandLineWords, OptionsValuesAndFileWords) {
  // a.cvr and b.mmp exist for the list options; none.cvr is never written, so it is reported and
  // skipped.
  dir_.write("a.cvr", "");
  dir_.write("b.mmp", "");
  // `-nw 5` is raised to 10 with a message, `32x` is read as 32 but `x12` is refused; an `-order`
  // or `-trunc` value that is not a known word is left as a file word, so `x` becomes the results
  // name and `app` the master map.
  const std::vector<ParseCase> cases = {
      {"app", 1, "", with([](ReportSettings& s) { s.results_name = "app"; })},
      {"-nw 5 app", 1, "Name width must be 10 or greater. Setting namewidth to 10\n",
       with([](ReportSettings& s) { s.name_width = 10; s.results_name = "app"; })},
      {"-nw 32x app", 1, "", with([](ReportSettings& s) { s.name_width = 32; s.results_name = "app"; })},
      // The value that is not a direction is a file word: two file words.
      {"-order x app", 1, "No sort direction specified.  Using Descending(default)\n",
       with([](ReportSettings& s) { s.results_name = "x"; s.master_map_name = "app"; })},
      {"-order a -order y app", 1, "No sort direction specified.  Using Descending(default)\n",
       with([](ReportSettings& s) { s.ascending = true; s.results_name = "y"; s.master_map_name = "app"; })},
      {"-trunc middle app", 1, "No truncation type specified. Using End Truncation\n",
       with([](ReportSettings& s) { s.results_name = "middle"; s.master_map_name = "app"; })},
      {"-trunc front -order a app", 1, "",
       with([](ReportSettings& s) { s.truncate_front = true; s.ascending = true; s.results_name = "app"; })},
      {"-sort topnds app", 1, "",
       with([](ReportSettings& s) { s.sort_key = 8; s.metric_columns = kTotalOperands; s.results_name = "app"; })},
      {"-sort alpha -vol -ecyclo app", 1, "",
       with([](ReportSettings& s) { s.sort_key = kSortAlpha; s.metric_columns = kVolume | kExtendedCyclomatic; s.results_name = "app"; })},
      {"-dc -mcc -bc app", 1, "", with([](ReportSettings& s) { s.results_name = "app"; })},
      {"-fc -cdc -mt -func app", 1, "",
       with([](ReportSettings& s) { s.coverage_level = 1; s.display_level = 2; s.results_name = "app"; })},
      {"-sc -exec -appl -method -mod app", 1, "",
       with([](ReportSettings& s) { s.coverage_level = 3; s.display_level = 1; s.results_name = "app"; })},
      {"-uncov -fp -stats -objview -v -v app", 1, "",
       with([](ReportSettings& s) {
         // Four flags are set by one chained assignment, and each `-v` adds one, so two give
         // verbosity 2.
         s.uncovered_only = s.full_path_names = s.all_metrics = s.object_view = true;
         s.verbosity = 2;
         s.results_name = "app";
       })},
      // The last word is the results file name, whatever it is.
      {"app -line", 1, "", with([](ReportSettings& s) { s.results_name = "-line"; })},
      {"app.cvr app.mmp", 1, "",
       with([](ReportSettings& s) { s.results_name = "app.cvr"; s.master_map_name = "app.mmp"; })},
      {"-cvrs a.cvr none.cvr -mmps b.mmp", 1, "Unknown file: none.cvr   Skipping\n",
       with([](ReportSettings& s) { s.results_files = {"a.cvr"}; s.master_maps = {"b.mmp"}; })},
      {"-files a.cvr", 1, "", with([](ReportSettings& s) { s.results_files = {"a.cvr"}; s.results_name = "a.cvr"; })},
      {"one two three -cvrs a.cvr", 1, "",
       with([](ReportSettings& s) { s.results_files = {"a.cvr"}; s.results_name = "a.cvr"; })},
      // Export values are no file words, wherever the exports stand.
      {"-lcov out.info -htmldir html app", 1, "",
       with([](ReportSettings& s) { s.lcov_file = "out.info"; s.html_directory = "html"; s.results_name = "app"; })},
      {"app -json out.json -cobertura out.xml", 1, "",
       with([](ReportSettings& s) { s.json_file = "out.json"; s.cobertura_file = "out.xml"; s.results_name = "app"; })},
      {"app.cvr -json out.json app.mmp -lcov x", 1, "",
       with([](ReportSettings& s) {
         // The values of -json and -lcov are consumed by their options, so app.cvr and app.mmp
         // still end up as the results and master map names although an export stands between
         // them.
         s.json_file = "out.json";
         s.lcov_file = "x";
         s.results_name = "app.cvr";
         s.master_map_name = "app.mmp";
       })},
      {"-cvrs a.cvr -lcov out.info", 1, "",
       with([](ReportSettings& s) { s.results_files = {"a.cvr"}; s.results_name = "a.cvr"; s.lcov_file = "out.info"; })},
      {"-lcov out.info", 0, "No files specified. Exiting....\n", ReportSettings{}},
      {"app -lcov", -1, "'-lcov' requires a file argument\n", ReportSettings{}},
      {"app -htmldir", -1, "'-htmldir' requires a directory argument\n", ReportSettings{}},
      {"-sort", 0, "No files specified. Exiting....\n", ReportSettings{}},
      {"-line -fc", 0, "No files specified. Exiting....\n", ReportSettings{}},
      {"-cvrs none.cvr", 0, "Unknown file: none.cvr   Skipping\nNo files specified. Exiting....\n", ReportSettings{}},
      {"-nw", -1, "'-nw' requires numeric argument\n", ReportSettings{}},
      {"-nw x12 app", -1, "'-nw' requires numeric argument\n", ReportSettings{}},
      {"-sort size app", -1, "Illegal sort key specified\n", ReportSettings{}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    ReportSettings s;
    std::ostringstream err;
    const CommandLine result = parse_command_line(split(c.line), s, err);
    // Only a stopping parse has a meaningful exit code, so result.exit_code is checked only when
    // run is false.
    const bool expect_run = c.exit_code == 1;
    EXPECT_EQ(result.run, expect_run);
    if (!result.run) {
      EXPECT_EQ(result.exit_code, c.exit_code);
    }
    EXPECT_EQ(err.str(), c.messages);
    // Cases that stop keep a default expected and are not compared field by field.
    if (!expect_run) continue;
    const ReportSettings& e = c.expected;
    EXPECT_EQ(s.coverage_level, e.coverage_level);
    EXPECT_EQ(s.display_level, e.display_level);
    EXPECT_EQ(s.uncovered_only, e.uncovered_only);
    EXPECT_EQ(s.name_width, e.name_width);
    EXPECT_EQ(s.full_path_names, e.full_path_names);
    EXPECT_EQ(s.sort_key, e.sort_key);
    EXPECT_EQ(s.ascending, e.ascending);
    EXPECT_EQ(s.truncate_front, e.truncate_front);
    EXPECT_EQ(s.metric_columns, e.metric_columns);
    EXPECT_EQ(s.all_metrics, e.all_metrics);
    EXPECT_EQ(s.object_view, e.object_view);
    EXPECT_EQ(s.verbosity, e.verbosity);
    EXPECT_EQ(s.master_maps, e.master_maps);
    EXPECT_EQ(s.results_files, e.results_files);
    EXPECT_EQ(s.results_name, e.results_name);
    EXPECT_EQ(s.master_map_name, e.master_map_name);
    EXPECT_EQ(s.html_directory, e.html_directory);
    EXPECT_EQ(s.lcov_file, e.lcov_file);
    EXPECT_EQ(s.cobertura_file, e.cobertura_file);
    EXPECT_EQ(s.json_file, e.json_file);
  }
}

// getline drops each line feed and gives no extra empty line after the last one, so the count
// below is the number of usage lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(Usage, FullTextAndExitCodes) {
  struct Case {
    const char* line;
    int exit_code;
    const char* before_usage;
  };
  // With no file words the run exits -1, `-h` exits 0, and an unknown option exits -1 after naming
  // it; in each case the usage goes only to the error stream.
  for (const Case& c : {Case{"", -1, ""}, Case{"-h app", 0, ""}, Case{"-x app", -1, "unrecognized option: '-x'\n"}}) {
    SCOPED_TRACE(c.line);
    std::ostringstream out, err;
    EXPECT_EQ(run_spreport(split(c.line), out, err), c.exit_code);
    EXPECT_EQ(out.str(), "");
    const std::string text = err.str();
    // The message before the usage must match exactly, then the rest is split into lines.
    ASSERT_EQ(text.compare(0, std::string(c.before_usage).size(), c.before_usage), 0);
    const std::vector<std::string> lines = lines_of(text.substr(std::string(c.before_usage).size()));
    // The indices pin the layout of the text; -sc and -files are accepted by the parser above but
    // must not appear in it.
    ASSERT_EQ(lines.size(), 72u);
    EXPECT_EQ(lines[0], "usage:  spreport [options] [[<file.cvr>] [<file.mmp>]]");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "[options] consists of one or more of the following:");
    EXPECT_EQ(lines[5], "-dc,-bc              Decision (Branch) Coverage (default)");
    EXPECT_EQ(lines[16], "-nw <n>              Set name width field to <n> wide");
    EXPECT_EQ(lines[17], "                         Must be >= 10");
    EXPECT_EQ(lines[27], "        By Static Metric information");
    EXPECT_EQ(lines[39], "  d                  Decending order (default)");
    EXPECT_EQ(lines[61], "-mmps <MMP MMP ...>  MMP files");
    EXPECT_EQ(lines[64], "The following write exports instead of the text report");
    EXPECT_EQ(lines[65], "-htmldir <DIR>       HTML report with annotated source in <DIR>");
    EXPECT_EQ(lines[68], "-json <FILE>         JSON (schema in docs/json-export.md)");
    EXPECT_EQ(lines[70], "-h                   Help.  Print this list");
    EXPECT_EQ(lines[71], "-v                   Verbose");
    EXPECT_EQ(text.find("-sc"), std::string::npos);
    EXPECT_EQ(text.find("-files"), std::string::npos);
  }
}

TEST(Usage, ProgramNameAsTyped) {
  std::ostringstream err;
  // With false only the first usage line is written, and it carries the program name exactly as
  // passed.
  print_usage(err, "./bin/spreport", false);
  EXPECT_EQ(err.str(), "usage:  ./bin/spreport [options] [[<file.cvr>] [<file.mmp>]]\n");
}

TEST(ResultsFileName, CvrAppendedUnlessItIsTheExtension) {
  // Only a trailing `.cvr` counts, so `dir.cvr/app` still gets the extension and `app.txt` becomes
  // `app.txt.cvr`.
  EXPECT_EQ(results_file_name("app"), "app.cvr");
  EXPECT_EQ(results_file_name("app.txt"), "app.txt.cvr");
  EXPECT_EQ(results_file_name("app.cvr"), "app.cvr");
  EXPECT_EQ(results_file_name("dir.cvr/app"), "dir.cvr/app.cvr");
}

class Run : public InTempDir {
 protected:
  // The master map app.mmp lists one module, calc.cwm, and the results file's header names that
  // map by its full path with the same 1000, so a results file alone is enough to find the map.
  void write_app(const std::string& results = "app.cvr", const std::string& coverage = "cdc") {
    dir_.write("app.mmp", master_map(1000, {{"calc.cwm", 17, calc_map(coverage)}}));
    dir_.write(results, CvrWriter().header(dir_.file("app.mmp"), 1000).totals(7, 0, 1, 1).totals(4, 1, 2, 1).bytes());
  }
  // Both streams are emptied first so that each call's messages are checked on their own.
  int run(const std::string& line) {
    out_.str("");
    err_.str("");
    return run_spreport(split(line), out_, err_);
  }
  std::ostringstream out_, err_;
};

TEST_F(Run, SingleFileWordsAndTheirNames) {
  write_app();
  // A copy under the name that `app.txt` resolves to, since results_file_name gives app.txt.cvr.
  dir_.write("app.txt.cvr", testing::TempDir::read(dir_.file("app.cvr")));
  struct Case {
    const char* line;
    const char* title;
  };
  for (const Case& c : {Case{"app", "app.cvr"}, Case{"app.cvr", "app.cvr"}, Case{"app.txt", "app.txt.cvr"},
                        Case{"-sort topnds app", "app.cvr"}, Case{"app.cvr app.mmp", "app.cvr"}}) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(run(c.line), 0) << err_.str();
    // Every run announces the report; asking to sort by a metric adds a note because the written
    // map holds no metric info.
    EXPECT_EQ(err_.str(), std::string("Building report.....\n") +
                              (std::string(c.line).find("topnds") != std::string::npos
                                   ? "Application was not instrumented for metric info.\n"
                                   : ""));
    EXPECT_NE(out_.str().find(std::string("Branch Coverage results for '") + c.title + "'.\n"), std::string::npos)
        << out_.str();
  }
  // -v tells which name it loads; -order x app loads x.cvr with the master
  // map app, which is not there.
  EXPECT_EQ(run("-v app"), 0);
  EXPECT_EQ(err_.str(), "Loading results 'app'...\nBuilding report.....\n");
  // Here x is the results name, resolved to x.cvr, which does not exist, so loading fails and the
  // run exits -1.
  EXPECT_EQ(run("-order x app"), -1);
  EXPECT_EQ(err_.str(),
            "No sort direction specified.  Using Descending(default)\n"
            "Building report.....\n"
            "x.cvr: No such file or directory\n"
            "Could not load app.\n"
            "spreport: could not load coverage results.\n");
}

// The system's reason comes before what could not be loaded.
TEST_F(Run, NothingLoadedEndsWithMinusOne) {
  // `missing` resolves to missing.cvr; with no master map named, the map is to be read from the
  // results file, which cannot be opened, so both messages appear.
  EXPECT_EQ(run("missing"), -1);
  EXPECT_EQ(err_.str(),
            "Building report.....\n"
            "missing.cvr: No such file or directory\n"
            "Could not determine mmp file from results file missing.cvr\n"
            "spreport: could not load coverage results.\n");
  EXPECT_EQ(out_.str(), "");
}

// The title names the files, as the application row does.
TEST_F(Run, ListsTitleTheReportWithTheirNames) {
  write_app("one.cvr");
  write_app("two.cvr");
  // Unlike a single file word, a -cvrs list writes nothing to the error stream before the report.
  ASSERT_EQ(run("-fc -appl -cvrs one.cvr two.cvr"), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(out_.str(),
            "\nSummary of coverage results present: \n"
            "   Function Coverage:  33.33\n"
            "   Branch Coverage:    28.57\n"  // add's decision, both outcomes: 2 of 7
            "   C/D Coverage:       13.33\n"  // 2 of 15
            "\n"
            "Function Coverage results for 'one.cvr, two.cvr'.\n"
            "one.cvr, two.cvr       33.33    \n");
}

TEST(LevelForData, MissingDataLowersTheLevel) {
  struct Case {
    unsigned data;
    int asked;
    std::optional<int> level;
    const char* messages;
  };
  // Each mask includes the ones below it, so a module with mcc data also has cdc, branch and
  // function data.
  const unsigned fc = kFunctionData, dc = fc | kBranchData, cdc = dc | kConditionData,
                 mcc = cdc | kMultipleConditionData;
  // Each missing kind lowers the asked level one step with a warning: asked 6 with cdc data drops
  // to 5, with dc data to 4 after two warnings; asked 2 is never lowered, and without statement
  // data it gives an error and no level.
  const Case cases[] = {
      {mcc, 6, 6, ""},
      {cdc, 6, 5, "Warning: No MCC data present.\n"},
      {dc, 6, 4, "Warning: No MCC data present.\nWarning: No CDC data present.\n"},
      {fc, 5, 3, "Warning: No CDC data present.\nWarning: No Branch coverage data present.\n"},
      {fc, 4, 3, "Warning: No Branch coverage data present.\n"},
      {0, 4, 0, "Warning: No Branch coverage data present.\nWarning: No Function coverage data present.\n"},
      {fc, 1, 1, ""},
      {0, 1, 0, "Warning: No Function coverage data present.\n"},
      {mcc, 2, std::nullopt, "Error: No statement coverage data present.\n"},
      {mcc | kStatementData, 2, 2, ""},
      {0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    Application app("app");
    app.data_flags = c.data;
    std::ostringstream err;
    EXPECT_EQ(level_for_data(app, c.asked, err), c.level);
    EXPECT_EQ(err.str(), c.messages);
  }
  // For a Java application level 1 is checked against method data, so the same missing flag names
  // Method coverage.
  Application java("app");
  java.language = "Java";
  std::ostringstream err;
  EXPECT_EQ(level_for_data(java, 1, err), 0);
  EXPECT_EQ(err.str(), "Warning: No Method coverage data present.\n");
}

TEST_F(Run, StatementLevelWithoutStatementDataEndsWithZero) {
  write_app();
  // Missing statement data writes the error and no report, yet the exit code stays 0, unlike a
  // failed load.
  EXPECT_EQ(run("-sc app"), 0);
  EXPECT_EQ(err_.str(), "Building report.....\nError: No statement coverage data present.\n");
  EXPECT_EQ(out_.str(), "");
}

}  // namespace
}  // namespace spanlight
