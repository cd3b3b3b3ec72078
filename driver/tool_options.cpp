/*
 * Reads a tool options file, following its include headers recursively, into attributes, an
 * ordered list of patterns and a map of command templates, then answers queries against them. load
 * resets all state; load_file then parses line by line, and bracketed headers switch the current
 * section. Each pattern's text becomes an anchored extended regular expression over arguments
 * joined with kArgumentSeparator. match tries the patterns in file order and takes the first that
 * matches. Commands are looked up by name, or by a "from,to" pair joined with a comma.
 */
#include "driver/tool_options.h"

#include <sstream>

#include "driver/file_system.h"
#include "driver/messages.h"
#include "support/pathname.h"
#include "support/stringtok.h"

namespace spanlight::driver {

// Every argument, the last one included, gets a trailing separator, so {"-c", "a.c"} gives
// "-c<sep>a.c<sep>" and an empty vector gives an empty string; pattern expressions end in a
// separator and depend on this.
std::string join_arguments(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& a : arguments) {
    text += a;
    text += kArgumentSeparator;
  }
  return text;
}

// Empty pieces between adjacent separators are kept, but a trailing separator adds none because
// the loop stops once start reaches the size: "a<sep><sep>b<sep>" gives "a", "", "b".
std::vector<std::string> split_arguments(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(kArgumentSeparator, start);
    if (end == std::string_view::npos) end = text.size();
    pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Example: "-o_.*" becomes "^-o<sep>[^<sep>]*<sep>", which matches the argument "-o" and the whole
// argument after it; other regular expression syntax is copied unchanged.
std::string pattern_expression(std::string_view text) {
  std::string expression = "^";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      expression += "[^";
      expression += kArgumentSeparator;
      expression += ']';
    } else if (c == '_') {
      expression += kArgumentSeparator;
    } else if (c == '\\' && i + 1 < text.size()) {
      if (text[i + 1] == '_') {
        expression += '_';
      } else {
        expression += '\\';
        expression += text[i + 1];
      }
      ++i;
    } else {
      expression += c;
    }
  }
  // The closing separator makes every match end on an argument boundary, so a pattern "-c" cannot
  // match the front of "-cpp".
  expression += kArgumentSeparator;
  return expression;
}

// The embedded attribute must be one digit naming a capture group, and the default 0 means the
// whole match; a bad value or expression is recorded through fail, and construction still
// completes.
Pattern::Pattern(std::string text, AttributeSet attributes)
    : text_(std::move(text)), attributes_(std::move(attributes)) {
  if (const auto embedded = attributes_.value("embedded")) {
    if (embedded->size() == 1 && (*embedded)[0] >= '0' && (*embedded)[0] <= '9')
      embedded_group_ = (*embedded)[0] - '0';
    else
      fail("Invalid value (" + *embedded + ") for \"embedded\" attribute");
  }
  const std::string expression = pattern_expression(text_);
  if (!regexp_.compile(expression, Regexp::Dialect::kExtended))
    fail("invalid regular expression: " + expression);
}

// Every field is cleared before reading, so a reused object holds only the new file; included_ is
// cleared too, so a file may be included again on a later load.
bool ToolOptionsFile::load(const std::string& path) {
  clear_error();
  name_ = path;
  directory_ = std::string(path::directory(path));
  attributes_ = AttributeSet();
  patterns_.clear();
  commands_.clear();
  included_.clear();
  return load_file(path);
}

// Relative include names resolve against the top file's directory, which load sets once, not
// against the including file's directory; names starting with a separator or with ':' as second
// character are used as given, as are all names when the directory is empty.
std::string ToolOptionsFile::resolve_include(const std::string& name) const {
  if (name.empty() || path::is_separator(name[0]) || directory_.empty()) return name;
  if (name.size() > 1 && name[1] == ':') return name;  // a drive letter
  return path::join(directory_, name);
}

namespace {

// Compiled once on first use and then shared; matches any single word enclosed in square brackets.
const Regexp& header_expression() {
  static const Regexp expression = [] {
    Regexp r;
    r.compile("^\\[.+\\]$", Regexp::Dialect::kExtended);
    return r;
  }();
  return expression;
}

// Group 1 is the name after "include" and one or more spaces.
const Regexp& include_expression() {
  static const Regexp expression = [] {
    Regexp r;
    r.compile("^\\[include +(.+)\\]$", Regexp::Dialect::kExtended);
    return r;
  }();
  return expression;
}

}  // namespace

bool ToolOptionsFile::load_file(const std::string& path) {
  std::string content;
  if (!files_.read_file(path, content)) return fail("Couldn't open tool options file `" + path + "'");
  std::istringstream in(content);
  const auto syntax_error = [&](int line) {
    return fail("Bad options file syntax in `" + path + "' at line " + std::to_string(line));
  };

  Section section = Section::kNone;
  std::vector<std::string> words;
  int line = 0;
  while (read_word_line(in, words)) {
    ++line;
    // Blank lines and lines whose first word starts with '#' are skipped, but line has already
    // advanced so messages keep the file's numbering.
    if (words.empty() || words[0][0] == '#') continue;
    // A comment at the end of an entry is a word of its own: not an entry word.
    while (words.back()[0] == '#') words.pop_back();

    // The comment-stripping loop above stops at words[0] at the latest, since that word was
    // checked not to start with '#', so words is never empty here; a header must be the only word
    // on its line.
    if (words.size() == 1 && header_expression().search(words[0])) {
      const std::string& header = words[0];
      if (header == "[attributes]") {
        section = Section::kAttributes;
      } else if (header == "[patterns]") {
        section = Section::kPatterns;
      } else if (header == "[commands]") {
        section = Section::kCommands;
      } else if (auto groups = include_expression().search_groups(header)) {
        const std::string included = resolve_include(std::string((*groups)[1].of(header)));
        // Any second inclusion of the same resolved path fails the load, which also keeps include
        // cycles from recursing without end.
        if (included_.count(included))
          return fail("Internal error: multiple inclusion of tool options file `" + included +
                      "' from file `" + path + "' at line " + std::to_string(line));
        messages_.verbose("Including tool options file `%s'", {included});
        included_.insert(included);
        // A failure in the included file ends the whole load; after it returns, the section resets
        // to kNone, so lines after an include need a new header.
        if (!load_file(included)) return false;
        section = Section::kNone;
      } else {
        return syntax_error(line);
      }
      continue;
    }

    switch (section) {
      case Section::kNone:
        return syntax_error(line);
      case Section::kAttributes:
        // Each attribute line holds exactly one word.
        if (words.size() != 1) return syntax_error(line);
        attributes_.add_word(words[0]);
        break;
      case Section::kPatterns: {
        // The first word is the pattern, and at least one attribute word must follow it.
        if (words.size() < 2) return syntax_error(line);
        AttributeSet attributes;
        for (std::size_t i = 1; i < words.size(); ++i) attributes.add_word(words[i]);
        patterns_.emplace_back(words[0], std::move(attributes));
        // A pattern with a bad expression or embedded attribute stays in the list; only a verbose
        // message reports it.
        if (!patterns_.back().last_error().empty())
          messages_.verbose("%s (pattern `%s' in `%s' at line %d)",
                            {patterns_.back().last_error(), words[0], path, line});
        break;
      }
      case Section::kCommands:
        if (words.size() < 2) return syntax_error(line);
        // A later command with the same name replaces the earlier one, including a command from an
        // included file.
        commands_[words[0]] =
            CommandTemplate::parse(std::vector<std::string>(words.begin() + 1, words.end()));
        break;
    }
  }
  return true;
}

bool ToolOptionsFile::match(std::string_view remaining, ArgumentRecord& record,
                            std::size_t& consumed) const {
  for (const Pattern& pattern : patterns_) {
    const auto groups = pattern.regexp().search_groups(remaining);
    // Only a match that starts at the first character of remaining is accepted.
    if (!groups || (*groups)[0].begin != 0) continue;
    record = ArgumentRecord();
    record.words = split_arguments((*groups)[0].of(remaining));
    const std::size_t group = static_cast<std::size_t>(pattern.embedded_group());
    // Group 0 splits the whole match again, and a group number beyond the expression's groups
    // leaves embedded empty.
    if (group < groups->size()) record.embedded = split_arguments((*groups)[group].of(remaining));
    record.attributes = pattern.attributes();
    // The match starts at 0, so its end offset, closing separator included, is the number of
    // characters the matched arguments cover.
    consumed = (*groups)[0].end;
    return true;
  }
  return false;
}

// Example: from "c" and to "o" look up the command named "c,o".
const CommandTemplate* ToolOptionsFile::command(std::string_view from, std::string_view to) const {
  std::string name(from);
  name += ',';
  name += to;
  return command(name);
}

// Returns a pointer into commands_ that stays valid until the next load clears the map, or nullptr
// for an unknown name; std::less<> lets a string_view be looked up without building a string.
const CommandTemplate* ToolOptionsFile::command(std::string_view name) const {
  const auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

}  // namespace spanlight::driver
