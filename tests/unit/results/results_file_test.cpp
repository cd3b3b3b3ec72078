/*
 * Tests of ResultsReader, which turns a byte stream into ResultKey values one read_key call at a
 * time. Bytes builds the input as big-endian 32-bit key words, with the kind in the top six bits,
 * flags in the next two and a 24-bit value, followed by the key's payload words, halves and raw
 * bytes. read_all drains one reader until read_key returns nothing, then records end() and
 * everything written to the diagnostics stream. The cases cover mode 1 and mode 2 data, condition
 * tables, invalid and reserved kinds, and streams cut off inside a key.
 */
#include "results_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace spanlight {
namespace {

// Builds the bytes of a results file: big-endian words and halves.
class Bytes {
 public:
  Bytes& word(std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) text_ += static_cast<char>(v >> shift & 0xFF);
    return *this;
  }
  Bytes& half(std::uint16_t v) {
    text_ += static_cast<char>(v >> 8);
    text_ += static_cast<char>(v & 0xFF);
    return *this;
  }
  Bytes& raw(const std::string& s) {
    text_ += s;
    return *this;
  }
  // Only the low 24 bits of value survive, so a location above 0xFFFFFF is truncated here rather
  // than rejected.
  Bytes& key(unsigned kind, std::uint32_t value, unsigned flags = 0) {
    return word(kind << 26 | flags << 24 | (value & 0xFFFFFF));
  }
  std::string text() const { return text_; }

 private:
  std::string text_;
};

struct Read {
  std::vector<ResultKey> keys;
  ResultsEnd end;
  std::string diagnostics;
};

// Each call gets a fresh stream and reader, so the reader's mode and end state never carry over
// between cases.
Read read_all(const std::string& bytes) {
  std::istringstream in(bytes);
  std::ostringstream diagnostics;
  ResultsReader reader(in, diagnostics);
  Read r;
  while (auto key = reader.read_key()) r.keys.push_back(*key);
  r.end = reader.end();
  r.diagnostics = diagnostics.str();
  return r;
}

TEST(ResultsReader, ReadsARunOfModeTwoKeys) {
  Bytes b;
  b.key(kRunKey, 0).word(4242);
  b.key(kModeKey, 2);
  b.key(kStringKey, 0).word(12).raw("/p/prog.mmp!");
  b.key(kTimeStampKey, 0).word(1700000000);
  // Data kind 7 at location 3 with 2 evaluations and 2 trues, which gives Outcome::kTrue.
  b.key(7, 3).word(2).word(2);
  b.key(4, 0xABCDEF).word(5).word(1);
  // Kind 12 at location 9: 3 evaluations, 2 trues, then 3 conditions and 2 rows, so 6 table bytes
  // follow. Row 0 is 01 02 00, read as TFX, and row 1 is 02 00 07, read as FXF.
  b.key(12, 9).word(3).word(2).half(3).half(2).raw(std::string("\x01\x02\x00\x02\x00\x07", 6));
  const Read r = read_all(b.text());
  EXPECT_EQ(r.end, ResultsEnd::kEndOfFile);
  EXPECT_EQ(r.diagnostics, "");
  ASSERT_EQ(r.keys.size(), 7u);
  EXPECT_EQ(r.keys[0].kind, kRunKey);
  EXPECT_EQ(r.keys[0].number, 4242u);
  EXPECT_EQ(r.keys[1].kind, kModeKey);
  EXPECT_EQ(r.keys[1].value, 2u);
  EXPECT_EQ(r.keys[2].text, "/p/prog.mmp!");
  EXPECT_EQ(r.keys[3].number, 1700000000u);

  EXPECT_TRUE(r.keys[4].is_data());
  EXPECT_EQ(r.keys[4].location(), 3u);
  EXPECT_EQ(r.keys[4].outcome, Outcome::kTrue);
  EXPECT_FALSE(r.keys[4].table);

  EXPECT_EQ(r.keys[5].location(), 0xABCDEFu);
  EXPECT_EQ(r.keys[5].evaluations, 5u);
  EXPECT_EQ(r.keys[5].trues, 1u);
  EXPECT_EQ(r.keys[5].outcome, Outcome::kBoth);

  ASSERT_TRUE(r.keys[6].table);
  const ConditionRows& t = *r.keys[6].table;
  EXPECT_EQ(t.conditions, 3u);
  ASSERT_EQ(t.rows, 2u);
  EXPECT_EQ(t.row_text(0), "TFX");
  EXPECT_EQ(t.row_text(1), "FXF");  // any value other than 0 and 1 is false
}

TEST(ResultsReader, ModeTwoOutcomeFollowsTheTotals) {
  struct Case {
    std::uint32_t e, t;
    Outcome outcome;
  };
  // An outcome comes only from counts that fit together: zero evaluations, or more trues than
  // evaluations, as in 3 and 5, gives kNone. The last case checks the comparison at the top of the
  // 32-bit range.
  const Case cases[] = {
      {0, 0, Outcome::kNone},  {3, 0, Outcome::kFalse}, {3, 3, Outcome::kTrue},
      {3, 1, Outcome::kBoth},  {0, 5, Outcome::kNone},  {3, 5, Outcome::kNone},
      {0xFFFFFFFF, 0xFFFFFFFE, Outcome::kBoth},
  };
  for (const Case& c : cases) {
    const Read r = read_all(Bytes().key(kModeKey, 2).key(5, 1).word(c.e).word(c.t).text());
    ASSERT_EQ(r.keys.size(), 2u);
    EXPECT_EQ(r.keys[1].outcome, c.outcome) << c.e << " " << c.t;
  }
}

TEST(ResultsReader, ModeOneDataKeysCarryTheirOutcomeInTheFlags) {
  // Reading starts in mode 1; a mode key switches to 2 and back.
  Bytes b;
  // The three arguments are kind, location and flags. Flags 0 reads as false, and 1, 2 and 3 all
  // read as true, as keys 0 to 3 expect.
  b.key(4, 1, 0).key(4, 2, 1).key(5, 3, 2).key(6, 4, 3);
  b.key(kModeKey, 2).key(4, 5).word(1).word(0);
  b.key(kModeKey, 1).key(4, 6, 0);
  const Read r = read_all(b.text());
  EXPECT_EQ(r.end, ResultsEnd::kEndOfFile);
  ASSERT_EQ(r.keys.size(), 8u);
  EXPECT_EQ(r.keys[0].outcome, Outcome::kFalse);
  EXPECT_EQ(r.keys[1].outcome, Outcome::kTrue);
  EXPECT_EQ(r.keys[2].outcome, Outcome::kTrue);
  EXPECT_EQ(r.keys[3].outcome, Outcome::kTrue);
  EXPECT_FALSE(r.keys[0].has_totals);
  EXPECT_EQ(r.keys[5].outcome, Outcome::kFalse);
  EXPECT_TRUE(r.keys[5].has_totals);
  EXPECT_EQ(r.keys[7].location(), 6u);
  EXPECT_FALSE(r.keys[7].has_totals);
}

TEST(ResultsReader, EveryDataKindReadsItsTotals) {
  for (int kind : {4, 5, 6, 7, 8, 9, 10, 11, 18, 19}) {
    // The data key is followed by kind 6 at location 8. Reading location 8 there shows that the
    // reader took exactly two payload words for every listed kind.
    const Read r = read_all(Bytes().key(kModeKey, 2).key(kind, 7).word(1).word(1).key(6, 8).word(2).word(0).text());
    ASSERT_EQ(r.keys.size(), 3u) << kind;
    EXPECT_EQ(r.keys[1].kind, kind);
    EXPECT_EQ(r.keys[2].location(), 8u) << "the next key follows the totals of kind " << kind;
  }
}

TEST(ResultsReader, InvalidKindsEndTheReading) {
  for (unsigned kind : {0u, 13u, 14u, 17u, 20u, 63u}) {
    // The mode key is the only key returned. The bad kind stops the reading without a diagnostic,
    // and the valid key after it is never reached.
    const Read r = read_all(Bytes().key(kModeKey, 2).key(kind, 1).word(0).word(0).key(6, 2).word(1).word(1).text());
    EXPECT_EQ(r.end, ResultsEnd::kInvalidKind) << kind;
    EXPECT_EQ(r.keys.size(), 1u) << kind;
    EXPECT_EQ(r.diagnostics, "");
  }
}

TEST(ResultsReader, ReservedKindConsumesTheRest) {
  // Kind 3 is read in the starting mode 1. The first key comes back, then the reserved key
  // swallows the rest of the stream, and every later read_key still returns nothing.
  std::istringstream in(Bytes().key(6, 1).key(3, 0).key(6, 2).key(6, 3).text());
  std::ostringstream diagnostics;
  ResultsReader reader(in, diagnostics);
  ASSERT_TRUE(reader.read_key());
  EXPECT_FALSE(reader.read_key());
  EXPECT_EQ(reader.end(), ResultsEnd::kReserved);
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(reader.read_key());
}

TEST(ResultsReader, CutOffDataKeyPrintsThePrematureEofMessage) {
  // 22 bytes in all: the mode key, the key word, two count words, two halves that give 2
  // conditions and 1 row, and 2 table bytes.
  const std::string whole = Bytes().key(kModeKey, 2).key(12, 4).word(1).word(1).half(2).half(1).raw("\x01\x02").text();
  // Cut inside the counts and inside the table.
  for (std::size_t keep : {std::size_t{8}, std::size_t{11}, std::size_t{14}, whole.size() - 1}) {
    const Read r = read_all(whole.substr(0, keep));
    EXPECT_EQ(r.end, ResultsEnd::kPrematureEof) << keep;
    EXPECT_EQ(r.diagnostics, "ReadKey: premature eof in middle of key\n") << keep;
    EXPECT_EQ(r.keys.size(), 1u) << keep;
  }
  EXPECT_EQ(read_all(whole).end, ResultsEnd::kEndOfFile);
}

TEST(ResultsReader, CutOffOtherKeysEndSilently) {
  // A run key without its number, a time stamp with half a word, a string with 3 of its 10 bytes,
  // and a partial key word all end as kCutOff with no message.
  const std::string cases[] = {
      Bytes().key(kRunKey, 0).text(),
      Bytes().key(kTimeStampKey, 0).half(1).text(),
      Bytes().key(kStringKey, 0).word(10).raw("abc").text(),
      Bytes().key(6, 1).raw("\x18").text(),  // part of a key word
  };
  for (const std::string& bytes : cases) {
    const Read r = read_all(bytes);
    EXPECT_EQ(r.end, ResultsEnd::kCutOff);
    EXPECT_EQ(r.diagnostics, "");
  }
}

}  // namespace
}  // namespace spanlight
