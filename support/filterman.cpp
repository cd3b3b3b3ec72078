/*
 * Reads a filter file into an ordered list of rules, each a wildcard turned into an anchored,
 * case-insensitive basic regular expression, and decides a name by walking every rule. The
 * constructor adds the include-everything rule before reading, so read only appends and that
 * default is always the first rule.
 */
#include "filterman.h"

#include <cctype>
#include <fstream>
#include <iostream>

#include "stringtok.h"

namespace spanlight {

namespace {

constexpr std::size_t kMaxLine = 2047;
constexpr std::size_t kMaxExpression = 2047;

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The first two blank-separated words of a line.
std::vector<std::string_view> first_two_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (words.size() < 2) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

Filter::Filter(const std::string& path) : Filter(path, std::cerr) {}

Filter::Filter(const std::string& path, std::ostream& diagnostics) : file_name_(path) {
  add_rule("*", true);
  std::ifstream in(path, std::ios::binary);
  if (in) read(in, diagnostics);
}

void Filter::read(std::istream& in, std::ostream& diagnostics) {
  std::string line;
  while (read_line_piece(in, line, kMaxLine)) {
    const auto words = first_two_words(line);
    // Lines with fewer than two words are skipped, as are comments whose first word begins with
    // '#'; words after the second are ignored, and the command word matches in any case.
    if (words.size() < 2 || words[0][0] == '#') continue;
    if (equals_ignoring_case(words[0], "EXCLUDE"))
      add_rule(words[1], false);
    else if (equals_ignoring_case(words[0], "INCLUDE"))
      add_rule(words[1], true);
    else
      diagnostics << "Illegal filter command : " << words[0] << "\n";
  }
}

void Filter::add_rule(std::string_view pattern, bool include) {
  Rule rule{Regexp(), include};
  // A pattern too long to translate still adds its rule, left uncompiled, so that rule never
  // matches.
  if (auto expression = translate_pattern(pattern))
    rule.pattern.compile(*expression, Regexp::Dialect::kBasic);
  rules_.push_back(std::move(rule));
}

// For example "*.C" becomes "^.*[.][Cc]$": each letter becomes an upper/lower bracket pair and a
// dot is bracketed so it matches only itself.
std::optional<std::string> Filter::translate_pattern(std::string_view pattern) {
  std::string re = "^";
  for (char c : pattern) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '*': re += ".*"; break;
      case '?': re += '.'; break;
      case '.': re += "[.]"; break;
      case '$': re += "\\$"; break;
      case '^': re += "\\^"; break;
      // One or more backslashes: a name may have every separator doubled.
      case '\\': re += "\\\\[\\\\]*"; break;
      default:
        if (std::isalpha(u)) {
          re += '[';
          re += static_cast<char>(std::toupper(u));
          re += static_cast<char>(std::tolower(u));
          re += ']';
        } else {
          re += c;
        }
    }
    // Checked after every character, so an overlong pattern stops being translated early.
    if (re.size() > kMaxExpression) return std::nullopt;
  }
  re += '$';
  if (re.size() > kMaxExpression) return std::nullopt;
  return re;
}

bool Filter::is_included(std::string_view name) const {
  // No early exit: a later match overrides an earlier one, so with INCLUDE *, EXCLUDE *.h and
  // INCLUDE main.h the name "main.h" ends up included.
  bool included = true;
  for (const Rule& rule : rules_)
    if (rule.pattern.search(name)) included = rule.include;
  return included;
}

}  // namespace spanlight
