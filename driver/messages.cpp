/*
 * Formats and prints the driver's messages. format fills a printf-like pattern from a list of
 * arguments. Messages filters each message by level and quiet setting, adds the program-name
 * prefix and writes the message as one flushed line.
 */
#include "driver/messages.h"

namespace spanlight::driver {

std::string FormatArg::as_text() const {
  return is_number_ ? std::to_string(number_) : std::string(text_);
}

std::string FormatArg::as_number() const { return as_text(); }

std::string format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= pattern.size()) break;  // a lone `%` at the end is dropped
    switch (pattern[i]) {
      case 's':
        // Directives beyond the argument count print nothing, and surplus arguments are ignored.
        // For example, format("%s=%d%%", {"x", 3}) gives "x=3%".
        if (next != args.end()) out += (next++)->as_text();
        break;
      case 'd':
        if (next != args.end()) out += (next++)->as_number();
        break;
      case '%':
        out += '%';
        break;
      default:
        break;  // unknown directive: dropped with its `%`
    }
  }
  return out;
}

bool Messages::shown(Level level) const {
  switch (level) {
    case Level::kInfo:
      // Quiet level 0 shows everything; level 1 hides info and verbose; level 2 also hides
      // warnings, errors and notes. Verbose output needs both quiet level 0 and the verbose flag.
      return quiet_level_ == 0;
    case Level::kVerbose:
      return quiet_level_ == 0 && verbose_;
    case Level::kWarning:
    case Level::kError:
    case Level::kNote:
      return quiet_level_ < 2;
  }
  return false;
}

void Messages::print(Level level, std::string_view pattern, std::initializer_list<FormatArg> args) {
  if (!shown(level)) return;
  std::string line;
  switch (level) {
    case Level::kInfo:
    case Level::kNote:
      break;
    case Level::kVerbose:
      line = program_name_ + ": ";
      break;
    case Level::kWarning:
      line = program_name_.empty() ? "warning: " : program_name_ + " warning: ";
      break;
    case Level::kError:
      line = program_name_.empty() ? "error: " : program_name_ + " error: ";
      break;
  }
  line += format(pattern, args);
  line += '\n';
  // The line is built whole, written with one insertion and then flushed, so each message reaches
  // the stream at once.
  out_ << line;
  out_.flush();
}

}  // namespace spanlight::driver
