/*
 * Fits text into fixed-width report cells: fit pads short text with blanks or cuts long text at
 * its end or front, and Row builds a line as an indent and a name cell, then appends cells, each
 * set off by two blanks and fitted with the same truncation side as the name.
 */
#include "cells.h"

#include <cstdio>

namespace spanlight {

std::string fit(std::string_view text, std::size_t width, bool front) {
  if (text.size() <= width) {
    std::string padded(text);
    padded.append(width - text.size(), ' ');
    return padded;
  }
  // Example: "abcdef" in width 4 keeps 2 characters, giving "ab.." or "..ef"; a width of 0 or 1
  // keeps no characters and leaves only "..".
  const std::size_t keep = width >= 2 ? width - 2 : 0;
  if (front) return ".." + std::string(text.substr(text.size() - keep));
  return std::string(text.substr(0, keep)) + "..";
}

std::string percent_text(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%6.02f", value);
  return buffer;
}

Row::Row(int indent, std::string_view name, std::size_t name_width, bool front)
    : text_(static_cast<std::size_t>(indent), ' '), front_(front) {
  text_ += fit(name, name_width, front);
}

Row& Row::cell(std::string_view text, std::size_t width) {
  text_ += "  ";
  text_ += fit(text, width, front_);
  return *this;
}

}  // namespace spanlight
