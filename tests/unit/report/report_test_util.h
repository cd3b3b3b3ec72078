// Fixtures of the report tests: a small module map with every location
// kind, master maps around module maps, and a writer of crafted results
// files (cut-off keys, foreign time stamps, mode 1 with condition keys).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spanlight::testing {

// calc.c, 17 locations:
//   add( int a , int b )  lines 3-6:  0 entry (3), 1 decision (4) with
//                                      conditions 2 and 3, 4 exit (5)
//   classify( int v )     lines 8-15: 5 entry (8), 6 statement (9),
//                                      7 switch (10) with cases 8 (11) and
//                                      9 (12), end 10, 11 decision (14) with
//                                      condition 12, 13 statement (14), 14 exit
//   empty( void )         line 17:    15 entry, 16 exit (no line nodes)
inline std::string calc_map(const std::string& coverage = "cdc", const std::string& crc = "0000abcd",
                            const std::string& decision_tables = "", const std::string& name = "calc.c") {
  return "#module_name\n" + name +
         "\n"
         "#crcs\n"
         "-1 " + crc + " 00000000 00000000\n"
         "#num_locs\n"
         "17\n"
         "#mcctablesize\n"
         "0\n"
         "#offsetvar\n"
         "cov0calc\n"
         "#language\n"
         "C\n"
         "#coverages\n" +
         coverage +
         "\n"
         "#includes\n"
         "#mainfile\n"
         "#functions\n"
         "add( int a , int b ) - 3 0 5 4 5 : 0 3 : 6\n"
         "classify( int v ) - 8 5 10 14 15 : 5 8 : 15\n"
         "empty( void ) - 17 15 2 16 17 : 15 17 : 17\n"
         "#decisions\n"
         "1 4 2 3" + decision_tables +
         "\n"
         "11 14 12\n"
         "#switches\n"
         "7 10 8 11 9 12 10 10\n"
         "#statements\n"
         "6 9\n"
         "13 14\n"
         "#catches\n";
}

struct MapModule {
  std::string path;
  std::uint32_t count;
  std::string text;
};

inline std::string master_map(std::int64_t stamp, const std::vector<MapModule>& modules) {
  std::string text = "MMPCovRes 0 4 " + std::to_string(stamp) + "\n";
  for (const MapModule& m : modules) text += m.path + " " + std::to_string(m.count) + "\n";
  for (const MapModule& m : modules) text += "@@@MAPSEPARATOR@@@\n" + m.text;
  return text;
}

// The bytes of a binary results file, key by key, big-endian.
class CvrWriter {
 public:
  CvrWriter& word(std::uint32_t w) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_ += static_cast<char>(w >> shift & 0xFF);
    return *this;
  }
  CvrWriter& half(std::uint16_t h) {
    bytes_ += static_cast<char>(h >> 8);
    bytes_ += static_cast<char>(h & 0xFF);
    return *this;
  }
  CvrWriter& key(unsigned kind, unsigned flags, std::uint32_t value) {
    return word(kind << 26 | (flags & 3) << 24 | (value & 0xFFFFFF));
  }
  CvrWriter& run(std::uint32_t number = 1) { return key(1, 0, 0).word(number); }
  CvrWriter& mode(unsigned m) { return key(2, 0, m); }
  CvrWriter& string(const std::string& text) {
    key(15, 0, 0).word(static_cast<std::uint32_t>(text.size()));
    bytes_ += text;
    return *this;
  }
  CvrWriter& stamp(std::uint32_t t) { return key(16, 0, 0).word(t); }
  // Mode 1: one evaluation.
  CvrWriter& seen(unsigned kind, std::uint32_t location, bool value) { return key(kind, value ? 1 : 0, location); }
  // Mode 2: totals.
  CvrWriter& totals(unsigned kind, std::uint32_t location, std::uint32_t evaluations, std::uint32_t trues) {
    return key(kind, 0, location).word(evaluations).word(trues);
  }
  // Mode 2, kind 12: totals and rows of letters "TFX".
  CvrWriter& rows(std::uint32_t location, std::uint32_t evaluations, std::uint32_t trues,
                  const std::vector<std::string>& rows) {
    totals(12, location, evaluations, trues);
    const std::uint16_t conditions = rows.empty() ? 0 : static_cast<std::uint16_t>(rows[0].size());
    half(conditions).half(static_cast<std::uint16_t>(rows.size()));
    for (const std::string& row : rows) {
      for (char c : row) bytes_ += static_cast<char>(c == 'X' ? 0 : c == 'T' ? 1 : 2);
    }
    return *this;
  }
  CvrWriter& raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }
  // The usual start of a run's data: run, mode, master map, time stamp.
  CvrWriter& header(const std::string& master_map, std::uint32_t t, unsigned m = 2) {
    return run().mode(m).string(master_map).stamp(t);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace spanlight::testing
