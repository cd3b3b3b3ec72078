// One run of instcc: argument count, the four files in their
// order, options, type names, checksums, the parse, the identification
// strings, the module map and the statistics lines. The parse itself sits
// behind `ParseStep`, so that the run can be tested without the front end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "module_map.h"
#include "run_settings.h"

namespace spanlight {

// The front end as the run sees it (SourceInstrumenter in instcc).
class ParseStep {
 public:
  virtual ~ParseStep() = default;
  virtual void add_type_name(const std::string& name) = 0;
  // False when the parse failed (the front end has reported it).
  virtual bool run(std::FILE* source, std::FILE* instrumented) = 0;
  virtual unsigned lines_read() const = 0;
  virtual unsigned location_count() const = 0;
  virtual std::uint32_t token_checksum() const = 0;
  virtual int mcc_table_size() const = 0;
};

// Makes the parse step once the settings are fixed; `files` already holds
// the original file as file 0.
using ParseStepFactory = std::function<std::unique_ptr<ParseStep>(const RunSettings&, FileTable&)>;

// The standard type names added to the global scope after option parsing.
const std::vector<std::string>& standard_type_names();

// The names of a type names file: every non-empty line; none when the file
// cannot be opened. A carriage return before the line feed is not part of
// the name (as on Windows, where the file is read in text mode).
std::vector<std::string> read_type_names_file(const std::string& path);

struct RunEnvironment {
  std::ostream* diagnostics = nullptr;        // standard error when null
  std::string type_names_file = "typenames.cwx";
  bool install_memory_handler = true;         // std::set_new_handler during the parse
};

// Runs instcc on `arguments` (argv, the program name first) and returns the
// exit status: 0, -1 to -6.
int run_instcc(const std::vector<std::string>& arguments, const ParseStepFactory& make_parse,
               const RunEnvironment& environment = RunEnvironment());

// The global allocation failure handler: "\n\n*** Virtual memory
// exhausted!\n\n" on standard error, then exit 0 at once, closing nothing.
[[noreturn]] void memory_exhausted();

}  // namespace spanlight
