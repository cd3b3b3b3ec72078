/*
 * Turns a stream of big-endian words into ResultKey values, one per read_key call. The reader
 * remembers the mode from the latest mode key; in mode 2, a data key also carries evaluation
 * totals and, for kind 12, a table of observed condition rows. The first failure records why
 * reading ended, and every later call returns nothing.
 */
#include "results_file.h"

#include <algorithm>
#include <istream>
#include <iostream>
#include <limits>

namespace spanlight {

bool is_data_kind(int kind) { return (kind >= 4 && kind <= 12) || kind == 18 || kind == 19; }

Outcome outcome_of_flags(unsigned flags) { return (flags & 3) != 0 ? Outcome::kTrue : Outcome::kFalse; }

// For example, E=5 with T=0 is false, E=5 with T=5 is true, and E=5 with T=2 is both. E=0, or T
// greater than E, gives none.
Outcome outcome_of_totals(std::uint32_t evaluations, std::uint32_t trues) {
  if (evaluations > 0 && trues == 0) return Outcome::kFalse;
  if (evaluations > 0 && trues == evaluations) return Outcome::kTrue;
  if (trues < evaluations) return Outcome::kBoth;
  return Outcome::kNone;
}

const char* outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::kFalse: return "false";
    case Outcome::kTrue: return "true";
    case Outcome::kBoth: return "both";
    case Outcome::kNone: break;
  }
  return "none";
}

// Cells are stored row by row, so with 3 conditions, row 2 starts at cell 6.
std::string ConditionRows::row_text(unsigned row) const {
  std::string text;
  text.reserve(conditions);
  for (unsigned c = 0; c < conditions; c++) {
    unsigned char cell = cells[static_cast<std::size_t>(row) * conditions + c];
    text += cell == 0 ? 'X' : cell == 1 ? 'T' : 'F';
  }
  return text;
}

ResultsReader::ResultsReader(std::istream& in) : ResultsReader(in, std::cerr) {}

ResultsReader::ResultsReader(std::istream& in, std::ostream& diagnostics)
    : in_(in), diagnostics_(diagnostics) {}

bool ResultsReader::read32(std::uint32_t& v) {
  unsigned char b[4];
  if (!in_.read(reinterpret_cast<char*>(b), 4)) return false;
  v = std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
  return true;
}

bool ResultsReader::read16(std::uint16_t& v) {
  unsigned char b[2];
  if (!in_.read(reinterpret_cast<char*>(b), 2)) return false;
  v = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
  return true;
}

// Only a cut-off data key prints a message; the other reasons for stopping are silent.
std::optional<ResultKey> ResultsReader::stop(ResultsEnd why) {
  end_ = why;
  if (why == ResultsEnd::kPrematureEof) diagnostics_ << kPrematureEofMessage;
  return std::nullopt;
}

std::optional<ResultKey> ResultsReader::read_key() {
  if (end_ != ResultsEnd::kNotYet) return std::nullopt;
  std::uint32_t word;
  // Zero bytes read means the file ended cleanly between keys; one to three bytes means a key word
  // was cut off.
  if (!read32(word)) return stop(in_.gcount() == 0 ? ResultsEnd::kEndOfFile : ResultsEnd::kCutOff);
  ResultKey key;
  key.kind = static_cast<int>(word >> 26);
  key.flags = word >> 24 & 3;
  key.value = word & 0xFFFFFF;

  switch (key.kind) {
    case kRunKey:
    case kTimeStampKey:
      if (!read32(key.number)) return stop(ResultsEnd::kCutOff);
      return key;
    case kModeKey:
      // Stores the whole 24-bit value; any value other than 2 is read as mode 1.
      mode_ = key.value;
      return key;
    case kStringKey: {
      std::uint32_t length;
      if (!read32(length)) return stop(ResultsEnd::kCutOff);
      // Grows with what is really there, whatever the length claims.
      char chunk[4096];
      // The string grows by at most 4096 bytes per step, and only with bytes actually read.
      while (length > 0) {
        std::streamsize want = length < sizeof chunk ? length : sizeof chunk;
        in_.read(chunk, want);
        key.text.append(chunk, static_cast<std::size_t>(in_.gcount()));
        if (in_.gcount() != want) return stop(ResultsEnd::kCutOff);
        length -= static_cast<std::uint32_t>(want);
      }
      return key;
    }
    case kReservedKey:
      // Consumes the rest of the stream, so nothing after a reserved key is read.
      in_.ignore(std::numeric_limits<std::streamsize>::max());
      return stop(ResultsEnd::kReserved);
    default:
      break;
  }
  // Kinds not handled above and not data kinds, that is 0, 13, 14, 17 and above 19, end reading.
  if (!key.is_data()) {
    invalid_kind_ = key.kind;
    return stop(ResultsEnd::kInvalidKind);
  }
  if (mode_ != 2) {
    key.outcome = outcome_of_flags(key.flags);
    return key;
  }
  if (!read32(key.evaluations) || !read32(key.trues)) return stop(ResultsEnd::kPrematureEof);
  key.has_totals = true;
  key.outcome = outcome_of_totals(key.evaluations, key.trues);
  if (key.kind == 12) {
    std::uint16_t conditions, rows;
    if (!read16(conditions) || !read16(rows)) return stop(ResultsEnd::kPrematureEof);
    ConditionRows table;
    table.conditions = conditions;
    table.rows = rows;
    // The cells are read a block at a time, so that a damaged count costs
    // no more memory than the file holds.
    const std::size_t size = static_cast<std::size_t>(conditions) * rows;
    constexpr std::size_t kBlock = 65536;
    // Reads in blocks of at most 65536 cells; for example, 100000 cells take one block of 65536
    // and one of 34464.
    while (table.cells.size() < size) {
      const std::size_t have = table.cells.size();
      const std::size_t want = std::min(kBlock, size - have);
      table.cells.resize(have + want);
      if (!in_.read(reinterpret_cast<char*>(table.cells.data() + have), static_cast<std::streamsize>(want)))
        return stop(ResultsEnd::kPrematureEof);
    }
    key.table = std::move(table);
  }
  return key;
}

}  // namespace spanlight
