// One classified piece of a tool command line: the arguments a pattern
// matched, the text of its embedded group and the pattern's attributes
// (changed later by the classification handlers).
#pragma once

#include <string>
#include <vector>

#include "driver/attributes.h"

namespace spanlight::driver {

struct ArgumentRecord {
  std::vector<std::string> words;     // the arguments covered, in order
  std::vector<std::string> embedded;  // the embedded group, split at argument boundaries
  AttributeSet attributes;

  // The first embedded word, or "" when there is none.
  std::string embedded_value() const { return embedded.empty() ? std::string() : embedded.front(); }
};

}  // namespace spanlight::driver
