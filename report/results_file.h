// Reads the keys of a binary coverage results file (.cvr), one at a time,
// as the results loader applies them: run, mode, string and time-stamp keys
// and data keys with their outcome, mode-2 totals and, for kind 12, the
// table of observed condition rows.
//
// Every key begins with a big-endian 32-bit word: kind in bits 31..26,
// outcome flags in bits 25..24, a 24-bit value (the location of a data key)
// in bits 23..0. All further numbers are big-endian too.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace spanlight {

enum ResultKeyKind : int {
  kRunKey = 1,
  kModeKey = 2,
  kReservedKey = 3,
  kStringKey = 15,
  kTimeStampKey = 16,
};

// What a data key observed at its location.
enum class Outcome { kNone, kFalse, kTrue, kBoth };

// Data keys: kinds 4 to 12, 18 and 19.
bool is_data_kind(int kind);
// Mode 1: true-seen when either flag bit is set, else false-seen.
Outcome outcome_of_flags(unsigned flags);
// Mode 2, from the evaluation count E and the true count T.
Outcome outcome_of_totals(std::uint32_t evaluations, std::uint32_t trues);
// "none", "false", "true" or "both".
const char* outcome_name(Outcome outcome);

// The rows of a kind-12 key: `rows` rows of `conditions` bytes each, first
// condition first. Byte 0 is not evaluated (X), 1 true (T), any other value
// false (F).
struct ConditionRows {
  unsigned conditions = 0;
  unsigned rows = 0;
  std::vector<unsigned char> cells;

  // Row `row` as letters: "TFX".
  std::string row_text(unsigned row) const;
};

struct ResultKey {
  int kind = 0;
  unsigned flags = 0;
  std::uint32_t value = 0;   // the 24-bit field: location, mode, ...
  std::uint32_t number = 0;  // run key: its number; time-stamp key: the stamp
  std::string text;          // string key: the master map path
  // Data keys read in mode 2 carry the totals.
  bool has_totals = false;
  std::uint32_t evaluations = 0;
  std::uint32_t trues = 0;
  Outcome outcome = Outcome::kNone;
  std::optional<ConditionRows> table;  // kind 12 in mode 2

  bool is_data() const { return is_data_kind(kind); }
  std::uint32_t location() const { return value; }
};

// Why reading stopped.
enum class ResultsEnd {
  kNotYet,
  kEndOfFile,      // no further key word
  kReserved,       // a kind-3 key: the rest of the file was consumed
  kInvalidKind,    // kinds 0, 13, 14, 17 and above 19
  kCutOff,         // a part of a key word, or a run, string or time-stamp key
                   // without its data (silent: no key)
  kPrematureEof,   // a data key cut off; the message was printed
};

// ReadKey over a stream opened in binary mode. Reading starts in mode 1; a
// mode key sets the mode for the keys that follow (and is returned too).
class ResultsReader {
 public:
  static constexpr const char* kPrematureEofMessage = "ReadKey: premature eof in middle of key\n";

  // The premature-eof message goes to `diagnostics` (standard error by
  // default).
  explicit ResultsReader(std::istream& in);
  ResultsReader(std::istream& in, std::ostream& diagnostics);

  // The next key; nothing once reading has ended (see end()).
  std::optional<ResultKey> read_key();

  unsigned mode() const { return mode_; }
  ResultsEnd end() const { return end_; }
  // The kind of the key that stopped reading with kInvalidKind.
  int invalid_kind() const { return invalid_kind_; }

 private:
  bool read32(std::uint32_t& v);
  bool read16(std::uint16_t& v);
  std::optional<ResultKey> stop(ResultsEnd why);

  std::istream& in_;
  std::ostream& diagnostics_;
  unsigned mode_ = 1;
  ResultsEnd end_ = ResultsEnd::kNotYet;
  int invalid_kind_ = 0;
};

}  // namespace spanlight
