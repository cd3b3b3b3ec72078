/*
 * Expands a tool command line by splicing in the words of command files and of an argument
 * environment variable. `expand` resets the state of one run and reads the syntax and file pattern
 * from the tool options. It then copies the tool word and passes the variable's words, followed by
 * each remaining typed argument, through `expand_word`. That function replaces a word matching the
 * pattern with the split contents of the named file. Words read from a file are not matched again,
 * so files do not nest. The variable is unset after use, and its name and value are kept so that
 * `restore_environment` can set it back once.
 */
#include "driver/command_files.h"

#include <cctype>

#include "driver/environment.h"
#include "driver/file_system.h"
#include "driver/messages.h"
#include "driver/tool_options.h"
#include "support/regexp.h"

namespace spanlight::driver {

// The match is exact and case-sensitive; any other name gives nullopt, which `expand` reports as
// an unknown syntax.
std::optional<CommandFileSyntax> command_file_syntax_named(std::string_view name) {
  if (name == "msvc") return CommandFileSyntax::kMsvc;
  if (name == "msjvc") return CommandFileSyntax::kMsjvc;
  if (name == "gnu") return CommandFileSyntax::kGnu;
  return std::nullopt;
}

namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Quotes open and close stretches in which white space stays part of the word, and the quotes
// themselves are dropped: `a"b c"d` yields the single word `ab cd`, and `""` yields an empty word.
std::vector<std::string> split_msvc(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && is_space(text[i])) ++i;
    if (i >= n) break;
    std::string word;
    bool quoted = false;
    bool ended = false;
    while (i < n && !ended) {
      const char c = text[i];
      if (!quoted) {
        // The space is left unread; the outer loop skips it before the next word.
        if (is_space(c)) break;
        ++i;
        if (c == '"')
          quoted = true;
        else
          word += c;
        continue;
      }
      if (c == '"') {  // closes the stretch; the word goes on until white space
        quoted = false;
        ++i;
        continue;
      }
      // Backslashes are special only inside a quoted stretch; outside one they are copied as they
      // come.
      if (c != '\\') {
        word += c;
        ++i;
        continue;
      }
      // A run of backslashes counts only when a quote follows it: half the run is kept, and an odd
      // run also makes the quote literal. Three backslashes and a quote give one backslash and a
      // quote character.
      std::size_t run = 0;
      while (i < n && text[i] == '\\') {
        ++run;
        ++i;
      }
      if (i < n && text[i] == '"') {
        word.append(run / 2, '\\');
        ++i;
        if (run % 2 == 1)
          word += '"';  // a literal quote, the stretch goes on
        else
          ended = true;  // the word ends at once
      } else {
        word.append(run, '\\');  // the character after the run is read next
      }
    }
    words.push_back(word);
  }
  return words;
}

// Each line is one word taken verbatim, inner blanks included; a last line with no newline still
// counts.
std::vector<std::string> split_msjvc(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The start of the next line is fixed before `end` is trimmed, so removing the carriage return
    // does not shift it.
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    if (end > start && text[end - 1] == '\r') --end;  // a line read as text
    // Because the carriage return is trimmed first, a line holding only `\r` also counts as empty
    // and ends the list.
    if (end == start) break;                             // the first empty line ends the list
    words.emplace_back(text.substr(start, end - start));
    start = next;
  }
  return words;
}

// Single quotes keep everything literal, backslashes included, because their branch is tested
// before the backslash one. Outside them a backslash escapes the next character, even inside
// double quotes. For example, `'a b'"c\"d"` yields the one word `a bc"d`.
std::vector<std::string> split_gnu(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && is_space(text[i])) ++i;
    if (i >= n) break;
    std::string word;
    char quote = 0;
    while (i < n) {
      const char c = text[i++];
      if (quote == '\'') {
        if (c == '\'')
          quote = 0;
        else
          word += c;
      } else if (c == '\\') {
        // A backslash at the very end of the text has nothing to escape and is dropped.
        if (i < n) word += text[i++];
      } else if (quote == '"') {
        if (c == '"')
          quote = 0;
        else
          word += c;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (is_space(c)) {
        break;
      } else {
        word += c;
      }
    }
    words.push_back(word);
  }
  return words;
}

// Splits at white space only, with no quoting; used for the argument variable when no syntax is
// configured.
std::vector<std::string> split_blanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_space(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Builds the one-line form shown in verbose messages, with words separated by single blanks.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) text += ' ';
    text += words[i];
  }
  return text;
}

}  // namespace

std::vector<std::string> split_command_file(std::string_view text, CommandFileSyntax syntax) {
  switch (syntax) {
    case CommandFileSyntax::kMsvc:
      return split_msvc(text);
    case CommandFileSyntax::kMsjvc:
      return split_msjvc(text);
    case CommandFileSyntax::kGnu:
      return split_gnu(text);
  }
  // Reached only for a value outside the enumerators, which yields no words.
  return {};
}

bool ToolCommandLine::expand(const ToolOptionsFile& tool_options, const FileSystem& files,
                             Environment& environment, Messages& messages) {
  // Each call starts over, so a previous run's error and words do not carry over.
  clear_error();
  expanded_.clear();
  // Kept for `expand_word`, which reads them only during this call.
  files_ = &files;
  messages_ = &messages;
  messages.verbose("Original tool command line: %s", {joined(original_)});
  // An empty line succeeds with `expanded_` left empty, without even a tool word.
  if (original_.empty()) return true;

  syntax_.reset();
  if (tool_options.has_attribute("command_file_syntax")) {
    // An attribute present without a value gives an empty name, which matches no syntax and fails.
    const std::string name = tool_options.attribute("command_file_syntax").value_or("");
    syntax_ = command_file_syntax_named(name);
    if (!syntax_) return fail("Unknown command file syntax `" + name + "'");
  }
  // Read even without a syntax; `expand_word` then ignores it.
  file_pattern_ = tool_options.attribute("command_file_pattern");

  expanded_.push_back(original_.front());
  if (const auto variable = tool_options.attribute("arg_env_var")) {
    if (const auto value = environment.get(*variable)) {
      messages.verbose("Expanding environment variable `%s'", {*variable});
      const std::vector<std::string> words = syntax_ ? split_command_file(*value, *syntax_) : split_blanks(*value);
      // A failure here returns before the variable is unset, so `environment_unset` stays false.
      for (const std::string& word : words)
        if (!expand_word(word, false)) return false;
      messages.verbose("Unsetting environment variable `%s'", {*variable});
      environment.unset(*variable);
      // Kept so that `restore_environment` can set the variable back.
      unset_variable_ = *variable;
      unset_value_ = *value;
    }
  }
  // Starts at 1 because the tool word was copied first, so the variable's words sit between the
  // tool and the typed arguments.
  for (std::size_t i = 1; i < original_.size(); ++i)
    if (!expand_word(original_[i], false)) return false;

  std::string arguments;
  for (std::size_t i = 1; i < expanded_.size(); ++i) arguments += "'" + expanded_[i] + "' ";
  messages.verbose("Expanded tool command line: %s %s", {expanded_.front(), arguments});
  return true;
}

bool ToolCommandLine::expand_word(const std::string& word, bool from_command_file) {
  // Words from a file pass through unchanged, and no word is treated as a command file unless both
  // a syntax and a pattern are set.
  if (from_command_file || !syntax_ || !file_pattern_) {
    expanded_.push_back(word);
    return true;
  }
  Regexp pattern;
  std::optional<std::vector<Regexp::Group>> groups;
  // A pattern that fails to compile is treated like no match, and the word is kept as typed.
  if (pattern.compile(*file_pattern_, Regexp::Dialect::kExtended)) groups = pattern.search_groups(word);
  if (!groups) {
    expanded_.push_back(word);
    return true;
  }
  // The file name is capture group 1. A search result with fewer than two groups, or a group that
  // captured nothing, gives an empty name and fails.
  const std::string name = groups->size() > 1 ? std::string((*groups)[1].of(word)) : std::string();
  if (name.empty()) return fail("Invalid command file: `" + word + "'");
  messages_->verbose("Expanding command file `%s'", {name});
  std::string content;
  if (!files_->read_file(name, content)) return fail("Couldn't open command file `" + name + "'");
  // The file is split with the same syntax as the variable, and its words are added with
  // `from_command_file` set, so they are not matched again.
  for (const std::string& inner : split_command_file(content, *syntax_))
    if (!expand_word(inner, true)) return false;
  return true;
}

void ToolCommandLine::restore_environment(Environment& environment, Messages& messages) {
  if (!unset_variable_) return;
  messages.verbose("Restoring environment variable `%s' to `%s'", {*unset_variable_, unset_value_});
  environment.set(*unset_variable_, unset_value_);
  // Cleared so that a second call does nothing.
  unset_variable_.reset();
}

}  // namespace spanlight::driver
