/*
 * Drives one instcc run. It takes the last six arguments as five file names and the offset
 * variable, opens four of the files, and parses the options in between. It collects the type
 * names, then returns the last recorded error before any parse. On the way to the parse it
 * checksums and rewinds the inputs, registers the original as file 0 and builds the ParseStep from
 * the factory. After a successful parse it writes the identification strings into the instrumented
 * file, the map header and file records into the map, and optionally the HTML class page. RunFile
 * and NewHandlerScope tie the files and the new handler to the run's scope, so every return
 * releases them.
 */
#include "instcc_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <new>

#include "support/checksum.h"
#include "support/filterman.h"
#include "support/probe_data.h"
#include "html_report.h"
#include "map_writer.h"
#include "metrics_map.h"
#include "configurations.h"
#include "options.h"

namespace spanlight {
namespace {

// A file of the run, closed when the run returns.
class RunFile {
 public:
  RunFile() = default;
  ~RunFile() { close(); }
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;

  // Opens `path`; a directory opened for reading counts as a failure, as
  // it does where the program was designed.
  bool open(const std::string& path, const char* mode) {
    // A directory can be opened for reading with fopen on POSIX, so fstat catches it and the
    // handle is closed, turning it into a failure.
    file_ = std::fopen(path.c_str(), mode);
    if (file_ && mode[0] == 'r') {
      struct stat info;
      if (::fstat(fileno(file_), &info) == 0 && S_ISDIR(info.st_mode)) close();
    }
    return file_ != nullptr;
  }
  void close() {
    // close resets the pointer, so calling it again or letting the destructor run after it does
    // nothing.
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_ = nullptr;
};

// Whole seconds since `since`.
unsigned long elapsed_seconds(std::time_t since) {
  // A negative difference, after the clock was set back, is reported as 0 seconds.
  const double seconds = std::difftime(std::time(nullptr), since);
  return seconds > 0 ? static_cast<unsigned long>(seconds) : 0;
}

void write_text(std::FILE* file, const std::string& text) {
  // Writes the bytes as they are, adding no newline or terminator.
  std::fwrite(text.data(), 1, text.size(), file);
}

// Restores the allocation failure handler found on entry.
class NewHandlerScope {
 public:
  // The handler is captured when the scope is built; run_instcc builds it before installing
  // memory_exhausted, so the earlier handler comes back on every later return.
  NewHandlerScope() : previous_(std::get_new_handler()) {}
  ~NewHandlerScope() { std::set_new_handler(previous_); }
  NewHandlerScope(const NewHandlerScope&) = delete;
  NewHandlerScope& operator=(const NewHandlerScope&) = delete;

 private:
  std::new_handler previous_;
};

}  // namespace

// Allocation has failed, so the message goes out through write(2) with a fixed buffer, and _exit
// skips destructors, atexit handlers and stdio flushing. The exit status is 0.
void memory_exhausted() {
  static const char kMessage[] = "\n\n*** Virtual memory exhausted!\n\n";
  ssize_t ignored = ::write(2, kMessage, sizeof kMessage - 1);
  (void)ignored;
  ::_exit(0);
}

const std::vector<std::string>& standard_type_names() {
  // Built once, on the first call.
  static const std::vector<std::string> names = {
      "rb_tree_iterator",        "rb_tree_pair_iterator_bool", "rb_tree_const_iterator",
      "deque_iterator",          "vector_iterator",            "vector_const_iterator",
      "CComCachedTearOffObject", "CComEnum",                   "IConnectionPointContainerImpl",
      "openmode",
  };
  return names;
}

std::vector<std::string> read_type_names_file(const std::string& path) {
  std::vector<std::string> names;
  // Binary mode keeps a trailing '\r', which is stripped below. A file that cannot be opened makes
  // the first getline fail and yields no names.
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

int run_instcc(const std::vector<std::string>& arguments, const ParseStepFactory& make_parse,
               const RunEnvironment& environment) {
  std::ostream& err = environment.diagnostics ? *environment.diagnostics : std::cerr;

  // 1. Arguments and files.
  if (arguments.size() < 7) {
    err << "Error: " << (arguments.empty() ? std::string() : arguments[0])
        << " cannot be used from the command line.\n";
    return -1;
  }
  // Positions are counted from the end, so any number of options may sit between the program name
  // and the six positionals.
  const std::size_t n = arguments.size();
  const std::string& original_name = arguments[n - 6];
  const std::string& source_name = arguments[n - 5];
  const std::string& instrumented_name = arguments[n - 4];
  const std::string& map_name = arguments[n - 3];
  const std::string& filter_name = arguments[n - 2];
  const std::string& offset_variable = arguments[n - 1];

  int status = 0;
  RunFile map_file;
  RunFile instrumented;
  RunFile source;
  RunFile original;
  // All four opens are tried, and each failure overwrites status, so the last one in this order
  // wins: a missing source and a missing map give -3.
  if (!map_file.open(map_name, "w")) {
    err << "Error : cannot open map file: " << map_name << "\n";
    status = -5;
  }
  if (!instrumented.open(instrumented_name, "w")) {
    err << "Error : cannot open instr file: " << instrumented_name << "\n";
    status = -4;
  }
  if (!source.open(source_name, "r")) {
    err << "Error : cannot open source file: " << source_name << "\n";
    status = -3;
  }
  if (!original.open(original_name, "r")) {
    err << "Error : cannot open original file: " << original_name << "\n";
    status = -2;
  }

  // 2. Options, then the level is normalised.
  RunSettings settings;
  // The options are everything after the program name and before the six positionals.
  const std::vector<std::string> options(arguments.begin() + 1, arguments.end() - 6);
  const OptionOutcome outcome = parse_options(options, settings, err);
  // A nonzero option status replaces any file status.
  if (outcome.status != 0) status = outcome.status;
  settings.offset_variable = offset_variable;

  // 3, 4. The standard type names, then those of the type names file.
  std::vector<std::string> type_names = standard_type_names();
  for (std::string& name : read_type_names_file(environment.type_names_file)) type_names.push_back(std::move(name));

  // 5 (derived in parse_options), 6.
  if (status != 0) return status;

  // 7. Checksums of the original and the source file.
  const std::uint32_t original_checksum = checksum_of_stream(original.get()).value_or(Checksum::kInitial);
  const std::uint32_t source_checksum = checksum_of_stream(source.get()).value_or(Checksum::kInitial);
  std::rewind(original.get());
  std::rewind(source.get());
  // The data name depends on both checksums, so it can only be set after they are computed.
  if (settings.inline_probes)
    settings.probe_data_name = probe_data_name(offset_variable, original_checksum, source_checksum);

  // 8. The original file is file 0 of the file table.
  ModuleMap map;
  map.files.register_original(original_name);
  // The factory runs after register_original, so the parse step's file table already holds the
  // original as file 0.
  std::unique_ptr<ParseStep> parse = make_parse(settings, map.files);
  for (const std::string& name : type_names) parse->add_type_name(name);

  // 9. The parse.
  NewHandlerScope handler_scope;
  // Installed only for the parse and after handler_scope exists; every return below restores the
  // earlier handler.
  if (environment.install_memory_handler) std::set_new_handler(memory_exhausted);
  const std::time_t parse_start = std::time(nullptr);
  const bool parsed = parse->run(source.get(), instrumented.get());

  // 10.
  if (settings.statistics) {
    const unsigned long seconds = elapsed_seconds(parse_start);
    char line[200];
    // "\r%80s\r" blanks 80 columns and returns to the start of the line before printing the
    // statistics.
    std::snprintf(line, sizeof line, "\r%80s\rParsed and generated %u lines in %lu min %lu sec.\n", " ",
                  parse->lines_read(), seconds / 60, seconds % 60);
    err << line << std::flush;
  }

  // 11.
  if (!parsed) {
    std::fflush(stdout);
    err.flush();
    std::fflush(stderr);
    return -6;
  }

  // 12. Identification strings, then the map.
  map.module_name = original_name;
  map.modification_time = modification_time_of(original_name);
  map.original_checksum = original_checksum;
  map.source_checksum = source_checksum;
  map.token_checksum = parse->token_checksum();
  map.location_count = parse->location_count();
  // The MCC table size is asked for only when the multiple condition bit is set in the level.
  map.mcc_table_size = (settings.coverage_level & kMultipleConditionBit) ? parse->mcc_table_size() : 0;
  map.offset_variable = offset_variable;
  map.language = settings.language == Language::kCpp ? "C++" : "C";
  map.coverage = coverage_of_level(settings.coverage_level);

  write_text(instrumented.get(),
             identification_strings(map_name, offset_variable, map.original_checksum, map.source_checksum,
                                    map.token_checksum, map.location_count,
                                    settings.properties.has(kGnuC17KeywordsProperty)));
  const Filter filter(filter_name, err);
  std::string text;
  append_map_header(text, map, filter);
  write_text(map_file.get(), text);
  const std::time_t dump_start = std::time(nullptr);
  text.clear();
  // This runs before append_map_files, so anything write_into adds to the map is written with the
  // file records.
  if (settings.metrics) module_metrics().write_into(map, filter);
  append_map_files(text, map, filter);
  write_text(map_file.get(), text);
  // The class page goes next to the map; a model without classes writes none.
  if (settings.html && HtmlClassReport(module_metrics().manager()).write_to_file(html_report_path(map_name)) == -1)
    err << "Error : cannot open html file: " << html_report_path(map_name) << "\n";
  if (settings.statistics) {
    const unsigned long seconds = elapsed_seconds(dump_start);
    char line[100];
    std::snprintf(line, sizeof line, "\nDumped Map info in %lu min %lu sec.\n", seconds / 60, seconds % 60);
    err << line;
  }

  // 13.
  std::fflush(stdout);
  err.flush();
  std::fflush(stderr);
  return 0;
}

}  // namespace spanlight
