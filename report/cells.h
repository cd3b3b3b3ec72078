// Report rows as fixed-width text cells: an indent, a name cell of the name
// width, then cells each set off by two blanks. Text longer than its cell is
// cut at the end (its first w - 2 characters and "..") or, with front
// truncation, at the front (".." and its last w - 2 characters); shorter
// text is padded with blanks.
#pragma once

#include <string>
#include <string_view>

namespace spanlight {

// `text` fitted to `width`.
std::string fit(std::string_view text, std::size_t width, bool front);

// "%6.02f".
std::string percent_text(double value);

class Row {
 public:
  Row(int indent, std::string_view name, std::size_t name_width, bool front);

  Row& cell(std::string_view text, std::size_t width);
  Row& percent(double value) { return cell(percent_text(value), kNumberWidth); }
  Row& number(unsigned value) { return cell(std::to_string(value), kNumberWidth); }

  const std::string& text() const { return text_; }

  static constexpr std::size_t kNumberWidth = 10;

 private:
  std::string text_;
  bool front_;
};

}  // namespace spanlight
