// The driver's console messages: four levels (info, verbose, warning, error)
// on standard error, one message per line, and the small formatter that knows
// only `%s`, `%d` and `%%`.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

namespace spanlight::driver {

// One argument of `format`: a string or an int.
class FormatArg {
 public:
  FormatArg(std::string_view text) : text_(text) {}
  FormatArg(const std::string& text) : text_(text) {}
  FormatArg(const char* text) : text_(text ? text : "") {}
  FormatArg(int number) : number_(number), is_number_(true) {}

  // The text `%s` writes; a number is written in decimal.
  std::string as_text() const;
  // The number `%d` writes; a text is written as it is.
  std::string as_number() const;

 private:
  std::string_view text_;
  int number_ = 0;
  bool is_number_ = false;
};

// `%s` takes the next argument as a string, `%d` as an int, `%%` writes one
// `%`; any other character after `%` is dropped together with the `%`. A
// directive with no argument left writes nothing.
std::string format(std::string_view pattern, std::initializer_list<FormatArg> args = {});

class Messages {
 public:
  // kNote: a line that explains the error before it; shown with errors,
  // without a prefix.
  enum class Level { kInfo, kVerbose, kWarning, kError, kNote };

  explicit Messages(std::ostream& out) : out_(out) {}

  void set_program_name(std::string name) { program_name_ = std::move(name); }
  const std::string& program_name() const { return program_name_; }
  // 0 shows everything, 1 (-q) only warnings and errors, 2 (-silent) nothing.
  void set_quiet_level(int level) { quiet_level_ = level; }
  int quiet_level() const { return quiet_level_; }
  void set_verbose(bool on) { verbose_ = on; }
  bool verbose_on() const { return verbose_; }

  bool shown(Level level) const;

  void info(std::string_view pattern, std::initializer_list<FormatArg> args = {}) {
    print(Level::kInfo, pattern, args);
  }
  void verbose(std::string_view pattern, std::initializer_list<FormatArg> args = {}) {
    print(Level::kVerbose, pattern, args);
  }
  void warning(std::string_view pattern, std::initializer_list<FormatArg> args = {}) {
    print(Level::kWarning, pattern, args);
  }
  void error(std::string_view pattern, std::initializer_list<FormatArg> args = {}) {
    print(Level::kError, pattern, args);
  }
  void note(std::string_view pattern, std::initializer_list<FormatArg> args = {}) {
    print(Level::kNote, pattern, args);
  }
  void print(Level level, std::string_view pattern, std::initializer_list<FormatArg> args);

 private:
  std::ostream& out_;
  std::string program_name_;
  int quiet_level_ = 0;
  bool verbose_ = false;
};

}  // namespace spanlight::driver
