// Instruments C text held in memory at a given coverage level, with the
// offset variable named V, and picks out what the probes left.
#pragma once

#include <string>

#include "frontend_test_util.h"

namespace spanlight::testing {

inline RunSettings at_level(std::uint32_t level) {
  RunSettings s = settings_for("gcc12_c");
  s.coverage_level = level;
  s.offset_variable = "V";
  return s;
}

// The text written for `text` (one line, no preprocessor lines) after the
// header, without the line feed that ends it.
inline std::string rewritten(const RunResult& r) {
  std::string body = body_of(r.output);
  while (!body.empty() && body.back() == '\n') body.pop_back();
  return body;
}

inline std::size_t count_of(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

constexpr std::uint32_t kDefaultLevel = kDecisionBit | kConditionBit | kFunctionBit;  // no option given
constexpr std::uint32_t kMccLevel = kDefaultLevel | kMultipleConditionBit;              // -mcc

}  // namespace spanlight::testing
