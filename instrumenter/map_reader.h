// Reads module maps for the driver, the report generator and the
// browser. One map is read from the current position of a stream up to its
// end or to the master-map separator line, so that a master map
// that embeds several maps can hand each to the same reader.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "module_map.h"

namespace spanlight {

enum class MapReadEnd {
  kEndOfInput,     // the stream ended
  kSeparator,      // a line beginning with the separator was read (consumed)
  kHeaderDone,     // header-only mode: the first "#functions" header was read
};

class MapReader {
 public:
  static constexpr std::string_view kSeparator = "@@@MAPSEPARATOR@@@";

  // Malformed input is reported on `diagnostics` (standard error by default)
  // and reading goes on.
  MapReader();
  explicit MapReader(std::ostream& diagnostics);

  // Reads one map into `map` (which should be empty). With `header_only`
  // reading stops at the first "#functions" header.
  //
  // File 0 of `map.files` gets the module name and the records that come
  // before the first "#includefile"; each "#includefile" starts the records
  // of the next name of the "#includes" list (files 1, 2, ...). Besides the
  // fields the reader table names, the entry records of function lines
  // (the pairs between the first and the second ':') are kept, as is a
  // function line's metrics tail (the text after the end line, " : METRICS
  // ... +") and the "#objects" section as raw text, so that a map read back
  // is written again unchanged. In "#switches" the last pair of a line is
  // the switch's end and every other pair is a case.
  MapReadEnd read(std::istream& in, ModuleMap& map, bool header_only = false);

  // Opens and reads the map file `path`; false when it cannot be opened.
  bool read_file(const std::string& path, ModuleMap& map, bool header_only = false);

  // Reads lines up to and including the next separator line; false when the
  // stream ended first.
  static bool skip_to_separator(std::istream& in);

 private:
  std::ostream& diagnostics_;
};

}  // namespace spanlight
