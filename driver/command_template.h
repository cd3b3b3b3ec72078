// Command templates of tool options files: a list of word templates and an
// optional output template (`> file`). A word template is a prefix, at most
// one reference (`%name1,name2%` to variables and attributes, `$NAME$` to
// an environment variable) and a suffix.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/argument_record.h"

namespace spanlight::driver {

class Environment;

struct WordTemplate {
  enum class Reference { kNone, kVariables, kEnvironment };

  std::string prefix;
  Reference reference = Reference::kNone;
  std::vector<std::string> names;  // the variable names, or the one environment name
  std::string suffix;

  static WordTemplate parse(std::string_view word);
};

// Variables of one expansion: `cmd_input`, `cmd_output`, `pre_define`, ...
using VariableSet = std::map<std::string, std::vector<std::string>>;

struct ExpandedCommand {
  std::vector<std::string> words;
  std::optional<std::string> output_file;  // standard output goes here when set
};

class CommandTemplate {
 public:
  // The command's words as written after the command name; the word `>`
  // makes the next word the output template and ends the list.
  static CommandTemplate parse(const std::vector<std::string>& words);

  const std::vector<WordTemplate>& words() const { return words_; }
  const std::optional<WordTemplate>& output() const { return output_; }
  // Whether a word of the command refers to one of the record's attributes.
  bool references(const ArgumentRecord& record) const;

  // Expands every word template with the variables and the argument records
  // (in command order). False with `error` set when the output template
  // yields no word.
  bool expand(const VariableSet& variables, const std::vector<ArgumentRecord>& records,
              const Environment& environment, ExpandedCommand& result, std::string& error) const;

 private:
  std::vector<WordTemplate> words_;
  std::optional<WordTemplate> output_;
};

// The words one word template yields.
std::vector<std::string> expand_word(const WordTemplate& word, const VariableSet& variables,
                                     const std::vector<ArgumentRecord>& records,
                                     const Environment& environment);

}  // namespace spanlight::driver
