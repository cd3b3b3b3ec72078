/*
 * Turns the report's argument list into ReportSettings and tells the caller whether to go on.
 * Option words are looked up in the constant tables below, and options that take a value consume
 * the following word. Bare words are only counted during the scan. Once it ends, the results and
 * master map names are taken from the last bare words, counting back from the end and stepping
 * over export values, which export_value records.
 */
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string_view>
#include <vector>

#include "report_settings.h"

namespace spanlight {
namespace {

// Everything after the usage line; -sc, -exec and -files work but are not
// listed.
constexpr const char* kUsageBody =
    "\n[options] consists of one or more of the following:\n"
    "-fc                  Function Coverage(C,C++)\n"
    "-mt                  Method Coverage(Java)\n"
    "-dc,-bc              Decision (Branch) Coverage (default)\n"
    "-cdc                 Condition/Decision Coverage (implies -dc)\n"
    "-mcc                 Multiple Condition Coverage (implies -cdc)\n"
    "\n"
    "-line                Display results for lines (default)\n"
    "-func                Display results for functions(C,C++)\n"
    "-method              Display results for methods(Java)\n"
    "-mod                 Display results for modules\n"
    "-appl                Display results for application\n"
    "\n"
    "-uncov               Only show uncovered locations\n"
    "-nw <n>              Set name width field to <n> wide\n"
    "                         Must be >= 10\n"
    "-fp                  Show full path names\n"
    "\n"
    "-sort <key>          Sort the results by the key, where <key> is one of:\n"
    "  fc                 Function coverage\n"
    "  mt                 Method coverage\n"
    "  dc, bc             Decision(Branch) Coverage (default)\n"
    "  cdc                Condition/Decision Coverage\n"
    "  mcc                Multiple Condition Coverage\n"
    "  alpha              Alphabetically\n"
    "        By Static Metric information\n"
    "  qoptrs             Unique Operators\n"
    "  qopnds             Unique Operands\n"
    "  toptrs             Total Operators\n"
    "  topnds             Total Operands\n"
    "  vol                Volume\n"
    "  level              Level\n"
    "  effort             Effort\n"
    "  cyclo              Cyclomatic Complexity\n"
    "  ecyclo             Extended Cyclomatic Complexity\n"
    "\n"
    "-order <o>           Sorting order, where <o> is one of:\n"
    "  d                  Decending order (default)\n"
    "  a                  Ascending order\n"
    "\n"
    "-trunc <loc>         Truncate lines, where <loc> is one of:\n"
    "  front              Front truncated (left).\n"
    "  end                End truncated (right).\n"
    "\n"
    "The following are options for showing static metrics\n"
    "-qoptrs              Unique Operators.\n"
    "-qopnds              Unique Operands.\n"
    "-toptrs              Total Operators.\n"
    "-topnds              Total Operands.\n"
    "-vol                 Volume.\n"
    "-level               Level.\n"
    "-effort              Effort.\n"
    "-cyclo               Cyclomatic Complexity.\n"
    "-ecyclo              Extended Cyclomatic Complexity.\n"
    "-stats               Show all static metrics.\n"
    "\n"
    "-modview             Module View(default).\n"
    "-objview             Object View.\n"
    "\n"
    "-mmps <MMP MMP ...>  MMP files\n"
    "-cvrs <CVR CVR ...>  Coverage results files\n"
    "\n"
    "The following write exports instead of the text report\n"
    "-htmldir <DIR>       HTML report with annotated source in <DIR>\n"
    "-lcov <FILE>         lcov tracefile\n"
    "-cobertura <FILE>    Cobertura XML\n"
    "-json <FILE>         JSON (schema in docs/json-export.md)\n"
    "\n"
    "-h                   Help.  Print this list\n"
    "-v                   Verbose\n";

struct Word {
  std::string_view word;
  int value;
};

// Each match assigns coverage_level, so the last coverage word wins: "-dc -mcc" leaves multiple
// condition level. -fc and -mt select the same level.
constexpr Word kCoverageOptions[] = {{"-fc", kFunctionLevel},   {"-mt", kFunctionLevel},  {"-sc", kStatementLevel},
                                     {"-exec", kExecutionLevel}, {"-dc", kBranchLevel},     {"-bc", kBranchLevel},
                                     {"-cdc", kConditionLevel},  {"-mcc", kMultipleConditionLevel}};

// As with the coverage words, the last display word wins; -func and -method give the same setting.
constexpr Word kDisplayOptions[] = {
    {"-appl", kShowApplication}, {"-mod", kShowModules}, {"-func", kShowFunctions}, {"-method", kShowFunctions},
    {"-line", kShowLines}};

// The metric options and sort words, in column-bit order.
constexpr std::string_view kMetricWords[] = {"qoptrs", "qopnds", "toptrs", "topnds", "vol",
                                             "level",  "effort", "cyclo",  "ecyclo"};

// Only the coverage and alphabetical keys are here; metric keys such as "vol" are matched through
// metric_index instead.
constexpr Word kCoverageSortKeys[] = {{"fc", kSortFunction},  {"mt", kSortFunction},  {"dc", kSortBranch},
                                      {"bc", kSortBranch},    {"cdc", kSortCondition}, {"mcc", kSortMultipleCondition},
                                      {"alpha", kSortAlpha}};

// The export options and the setting each one's value goes to.
struct ExportOption {
  std::string_view word;
  // A pointer to member, so one parser branch stores any export's value through
  // settings.*(option->value).
  std::string ReportSettings::*value;
  const char* argument;  // what the value names, for the message
};

constexpr ExportOption kExportOptions[] = {{"-htmldir", &ReportSettings::html_directory, "directory"},
                                           {"-lcov", &ReportSettings::lcov_file, "file"},
                                           {"-cobertura", &ReportSettings::cobertura_file, "file"},
                                           {"-json", &ReportSettings::json_file, "file"}};

const ExportOption* find_export_option(std::string_view word) {
  for (const ExportOption& option : kExportOptions) {
    if (option.word == word) return &option;
  }
  return nullptr;
}

template <std::size_t N>
const Word* find_word(const Word (&table)[N], std::string_view word) {
  for (const Word& w : table) {
    if (w.word == word) return &w;
  }
  return nullptr;
}

// The index is the bit position in metric_columns and the offset from kSortFirstMetric: "vol"
// gives 4, which is bit 16. The bound 9 is the length of kMetricWords, and -1 means no match.
int metric_index(std::string_view word) {
  for (int i = 0; i < 9; i++) {
    if (kMetricWords[i] == word) return i;
  }
  return -1;
}

bool file_exists(const std::string& path) {
  struct stat st {};
  // True for anything stat can reach, so a directory name also passes.
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void print_usage(std::ostream& out, const std::string& program, bool full) {
  out << "usage:  " << program << " [options] [[<file.cvr>] [<file.mmp>]]\n";
  if (full) out << kUsageBody;
}

CommandLine parse_command_line(const std::vector<std::string>& args, ReportSettings& settings, std::ostream& err) {
  const std::string program = args.empty() ? std::string("spreport") : args[0];
  // Nothing after the program name: the full usage goes to err and the parse returns -1.
  if (args.size() <= 1) {
    print_usage(err, program, true);
    return {false, -1};
  }
  // Bare words plus the files accepted after -mmps, -cvrs or -files; the naming at the end is
  // chosen by this count.
  int file_words = 0;
  const std::size_t n = args.size();
  // One flag per argument index, set on the value of an export option so that word_before can step
  // over it.
  std::vector<bool> export_value(n, false);
  for (std::size_t i = 1; i < n; i++) {
    const std::string& word = args[i];
    if (word.empty() || word[0] != '-') {
      ++file_words;
      continue;
    }
    // Only checks that a next word exists, not whether it starts with a dash, so "-lcov -v" takes
    // -v as the file name.
    const bool has_value = i + 1 < n;
    if (const Word* w = find_word(kCoverageOptions, word)) {
      settings.coverage_level = w->value;
    } else if (const Word* d = find_word(kDisplayOptions, word)) {
      settings.display_level = d->value;
    } else if (word == "-uncov") {
      settings.uncovered_only = true;
    } else if (word == "-fp") {
      settings.full_path_names = true;
    } else if (word == "-stats") {
      settings.all_metrics = true;
    } else if (word == "-modview") {
      settings.object_view = false;
    } else if (word == "-objview") {
      settings.object_view = true;
    } else if (word == "-v") {
      settings.verbosity++;
    } else if (word == "-h") {
      print_usage(err, program, true);
      return {false, 0};
    } else if (const int metric = metric_index(std::string_view(word).substr(1)); metric >= 0) {
      settings.metric_columns |= 1u << metric;
    } else if (word == "-nw") {
      // The value must begin with a digit; atoi then reads only its leading digits, so "12x" gives
      // 12.
      if (!has_value || !std::isdigit(static_cast<unsigned char>(args[i + 1][0]))) {
        err << "'-nw' requires numeric argument\n";
        return {false, -1};
      }
      settings.name_width = std::atoi(args[++i].c_str());
      // A width below 10 is raised to 10 with a message instead of failing the parse.
      if (settings.name_width < 10) {
        err << "Name width must be 10 or greater. Setting namewidth to 10\n";
        settings.name_width = 10;
      }
    } else if (word == "-sort") {
      if (!has_value) continue;
      const std::string& key = args[++i];
      if (const Word* k = find_word(kCoverageSortKeys, key)) {
        settings.sort_key = k->value;
      } else if (const int m = metric_index(key); m >= 0) {
        settings.sort_key = kSortFirstMetric + m;
        settings.metric_columns |= 1u << m;
      } else {
        err << "Illegal sort key specified\n";
        return {false, -1};
      }
    } else if (word == "-order") {
      if (!has_value) continue;
      // Only "d" or "a" is consumed. Any other next word is left in place and is parsed on the
      // next turn as a word of its own.
      if (args[i + 1] == "d" || args[i + 1] == "a") {
        settings.ascending = args[++i] == "a";
      } else {
        err << "No sort direction specified.  Using Descending(default)\n";
      }
    } else if (word == "-trunc") {
      if (!has_value) continue;
      if (args[i + 1] == "front" || args[i + 1] == "end") {
        settings.truncate_front = args[++i] == "front";
      } else {
        err << "No truncation type specified. Using End Truncation\n";
      }
    } else if (const ExportOption* option = find_export_option(word)) {
      // Unlike -sort, -order and -trunc, a missing value here ends the parse with -1.
      if (!has_value) {
        err << "'" << word << "' requires a " << option->argument << " argument\n";
        return {false, -1};
      }
      settings.*(option->value) = args[++i];
      // i now indexes the value; it is marked so that the naming at the end skips it.
      export_value[i] = true;
    } else if (word == "-mmps" || word == "-cvrs" || word == "-files") {
      // -files fills results_files just as -cvrs does. Words are taken until one starts with a
      // dash; an existing file is stored and counted, a missing one is only reported.
      std::vector<std::string>& list = word == "-mmps" ? settings.master_maps : settings.results_files;
      while (i + 1 < n && (args[i + 1].empty() || args[i + 1][0] != '-')) {
        const std::string& file = args[++i];
        if (file_exists(file)) {
          list.push_back(file);
          ++file_words;
        } else {
          err << "Unknown file: " << file << "   Skipping\n";
        }
      }
    } else {
      err << "unrecognized option: '" << word << "'\n";
      print_usage(err, program, true);
      return {false, -1};
    }
  }

  if (!settings.master_maps.empty() && !settings.results_files.empty()) return {};
  // The file words are counted from the end of the command line; the words
  // of export options are passed over, so that exports may come after the
  // results file.
  auto word_before = [&export_value](std::size_t k) {
    --k;
    while (k >= 2 && export_value[k]) k -= 2;
    return k;
  };
  const std::size_t last = word_before(n);
  // One bare word names the results. With two, "spreport a.cvr b.mmp" gives results a.cvr and
  // master map b.mmp.
  if (file_words == 1) {
    settings.results_name = args[last];
  } else if (file_words == 2) {
    settings.master_map_name = args[last];
    settings.results_name = args[word_before(last)];
  } else if (settings.results_files.size() == 1) {
    settings.results_name = settings.results_files[0];
  }
  if (file_words == 0) {
    err << "No files specified. Exiting....\n";
    return {false, 0};
  }
  return {};
}

}  // namespace spanlight
