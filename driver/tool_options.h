// A tool options file: everything the driver knows about one
// compiler family, in three sections of lines read with the settings-file
// tokenizer: [attributes], [patterns] (regular expressions written in terms
// of whole arguments, each with attributes) and [commands] (command
// templates). `"[include name]"` headers pull in further files.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/argument_record.h"
#include "driver/attributes.h"
#include "driver/command_template.h"
#include "support/last_error.h"
#include "support/regexp.h"

namespace spanlight::driver {

class FileSystem;
class Messages;

// The character that separates the arguments of a command line joined for
// pattern matching (code 28).
inline constexpr char kArgumentSeparator = '\x1c';

// Each argument followed by one separator.
std::string join_arguments(const std::vector<std::string>& arguments);
// The pieces of `text` between separators; a trailing separator ends the
// last piece and adds none.
std::vector<std::string> split_arguments(std::string_view text);

// The extended regular expression built from a pattern's text: `^`, the text
// with `.` made "[^<sep>]", `_` made the separator and `\_` a literal `_`,
// then a separator.
std::string pattern_expression(std::string_view text);

class Pattern : public LastError {
 public:
  Pattern(std::string text, AttributeSet attributes);

  const std::string& text() const { return text_; }
  const Regexp& regexp() const { return regexp_; }
  const AttributeSet& attributes() const { return attributes_; }
  int embedded_group() const { return embedded_group_; }

 private:
  std::string text_;
  Regexp regexp_;
  AttributeSet attributes_;
  int embedded_group_ = 0;
};

class ToolOptionsFile : public LastError {
 public:
  ToolOptionsFile(const FileSystem& files, Messages& messages) : files_(files), messages_(messages) {}

  // Reads the file and its includes into this object; false with the error
  // text set on the first failure.
  bool load(const std::string& path);

  // The path as it was opened, for messages.
  const std::string& name() const { return name_; }
  const std::string& directory() const { return directory_; }

  bool has_attribute(std::string_view name) const { return attributes_.has(name); }
  std::optional<std::string> attribute(std::string_view name) const { return attributes_.value(name); }
  const AttributeSet& attributes() const { return attributes_; }
  const std::vector<Pattern>& patterns() const { return patterns_; }

  // Tries the patterns in order against the front of `remaining` (arguments
  // joined with separators). The first match fills `record` and `consumed`
  // (the characters it covers); false when no pattern matches.
  bool match(std::string_view remaining, ArgumentRecord& record, std::size_t& consumed) const;

  const CommandTemplate* command(std::string_view from, std::string_view to) const;
  const CommandTemplate* command(std::string_view name) const;

 private:
  enum class Section { kNone, kAttributes, kPatterns, kCommands };

  bool load_file(const std::string& path);
  std::string resolve_include(const std::string& name) const;

  const FileSystem& files_;
  Messages& messages_;
  std::string name_;
  std::string directory_;
  AttributeSet attributes_;
  std::vector<Pattern> patterns_;
  std::map<std::string, CommandTemplate, std::less<>> commands_;
  std::set<std::string> included_;
};

}  // namespace spanlight::driver
