// Command files (response files) and the argument environment variable:
// before classification every `@file`-like argument is replaced by the words
// of its file, and a variable that holds default arguments of the tool is
// expanded in front of the arguments and taken out of the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/last_error.h"

namespace spanlight::driver {

class Environment;
class FileSystem;
class Messages;
class ToolOptionsFile;

enum class CommandFileSyntax {
  kMsvc,   // white space separates; quotes and backslashes as Microsoft's C run time reads them
  kMsjvc,  // one word per line, up to the first empty line
  kGnu,    // white space separates; '...', "..." and backslash escapes as gcc reads @file
};

// The syntax of a `command_file_syntax` value ("msvc", "msjvc", "gnu").
std::optional<CommandFileSyntax> command_file_syntax_named(std::string_view name);

// The words of a command file's text.
std::vector<std::string> split_command_file(std::string_view text, CommandFileSyntax syntax);

// The tool command line: the tool word and its arguments as typed (after the
// driver's options and any build prefix), and the same line with its command
// files and argument variable expanded.
class ToolCommandLine : public LastError {
 public:
  explicit ToolCommandLine(std::vector<std::string> words) : original_(std::move(words)) {}

  const std::vector<std::string>& original() const { return original_; }
  // The tool first, then the expanded arguments; valid after `expand`.
  const std::vector<std::string>& expanded() const { return expanded_; }

  // Expands as the tool options file says (`arg_env_var`,
  // `command_file_pattern`, `command_file_syntax`). False with the error text
  // set on an unknown syntax, an empty command file name or a command file
  // that cannot be read.
  bool expand(const ToolOptionsFile& tool_options, const FileSystem& files, Environment& environment,
              Messages& messages);

  // True when `expand` took the argument variable out of the environment.
  bool environment_unset() const { return unset_variable_.has_value(); }
  // Sets the argument variable back to the value it had (once).
  void restore_environment(Environment& environment, Messages& messages);

 private:
  bool expand_word(const std::string& word, bool from_command_file);

  std::vector<std::string> original_;
  std::vector<std::string> expanded_;
  std::optional<std::string> unset_variable_;
  std::string unset_value_;

  // State of one expansion.
  const FileSystem* files_ = nullptr;
  Messages* messages_ = nullptr;
  std::optional<CommandFileSyntax> syntax_;
  std::optional<std::string> file_pattern_;
};

}  // namespace spanlight::driver
