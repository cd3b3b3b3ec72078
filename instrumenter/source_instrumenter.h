// Lexes, parses and rewrites one preprocessed translation unit: the heart of
// instcc. The run (options, files, checksums, module map) lives around it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "module_map.h"
#include "run_settings.h"

namespace spanlight {

class SourceInstrumenter {
 public:
  // `files` must already hold the original file as file 0; the lexer adds a
  // directive record for every line directive and the output walk files its
  // records there.
  SourceInstrumenter(const RunSettings& settings, FileTable& files);
  ~SourceInstrumenter();
  SourceInstrumenter(const SourceInstrumenter&) = delete;
  SourceInstrumenter& operator=(const SourceInstrumenter&) = delete;

  // Declares `name` a type name of the global scope; before run().
  void add_type_name(const std::string& name);

  // Parses `source` and writes the instrumented text to `out`, one external
  // definition at a time. False when the parse failed; the "Parse Error"
  // report has then gone to standard error and `out` holds the definitions
  // completed before the error.
  bool run(std::FILE* source, std::FILE* out);

  unsigned lines_read() const;          // total input lines
  unsigned location_count() const;      // locations numbered so far
  std::uint32_t token_checksum() const; // over every token handed to the parser
  int mcc_table_size() const;           // sum of (table length + 1) over decisions

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace spanlight
