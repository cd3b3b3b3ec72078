// Settings of one instcc run, fixed once option parsing ends.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

namespace spanlight {

// Coverage level bits.
enum CoverageBit : std::uint32_t {
  kStatementBit = 0x01,
  kDecisionBit = 0x02,
  kConditionBit = 0x04,
  kFunctionBit = 0x08,
  kMultipleConditionBit = 0x10,
  kBlockBit = 0x20,
};

// Configuration properties: small integers naming keywords and behaviours.
// Numbers 0-105 are the classic ones; the configurations of today's compilers
// use numbers from 106 on.
class PropertySet {
 public:
  static constexpr int kSize = 256;
  bool has(int property) const { return property >= 0 && property < kSize && bits_[property]; }
  void insert(int property) { bits_.set(property); }
  void erase(int property) { bits_.reset(property); }
  bool empty() const { return bits_.none(); }

 private:
  std::bitset<kSize> bits_;
};

// Properties the run itself looks at.
enum : int {
  kCppLanguageProperty = 103,
  kUseCdeclProperty = 104,
  kCollapseBackslashesProperty = 105,
  kInlineProbesProperty = 108,
};

enum class Language { kC, kCpp };

struct RunSettings {
  std::uint32_t coverage_level = kDecisionBit | kConditionBit | kFunctionBit;
  bool statistics = false;
  bool metrics = false;
  bool html = false;
  PropertySet properties;
  Language language = Language::kC;
  bool use_cdecl = false;
  bool collapse_backslashes = false;
  std::string offset_variable;
  // With inline probes: the name of the module's counter data, known once
  // the original and the preprocessed file's checksums are.
  bool inline_probes = false;
  std::string probe_data_name;
};

}  // namespace spanlight
