/*
 * Looks up attribute values and parses `name=value` attribute words into the ordered map.
 */
#include "driver/attributes.h"

#include <vector>

namespace spanlight::driver {

std::optional<std::string> AttributeSet::value(std::string_view name) const {
  const auto it = map_.find(std::string(name));
  if (it == map_.end()) return std::nullopt;
  return it->second;
}

bool AttributeSet::add_word(std::string_view word) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // Using `<=` lets the loop finish a word that ends just after an `=`, and empty pieces are
  // skipped. Example: `file==source=x` gives file, source and x, which is stored as file=source.
  while (start <= word.size()) {
    std::size_t end = word.find('=', start);
    if (end == std::string_view::npos) end = word.size();
    if (end > start) pieces.emplace_back(word.substr(start, end - start));
    start = end + 1;
  }
  // Only an empty word, or one made only of `=` signs, gives no piece.
  if (pieces.empty()) return false;
  if (pieces.size() == 1)
    set(pieces[0]);
  else
    set(pieces[0], pieces[1]);
  return true;
}

}  // namespace spanlight::driver
