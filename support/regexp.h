// Regular expressions over POSIX <regex.h>. Two dialects are in use: extended
// expressions for the driver's tool-options patterns and tool entries, basic
// expressions (the classic line editor's) for translated filter patterns.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "last_error.h"

namespace spanlight {

class Regexp : public LastError {
 public:
  enum class Dialect { kExtended, kBasic };

  // One parenthesised group of a match; `matched` is false for a group that
  // took no part in it.
  struct Group {
    bool matched = false;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view of(std::string_view text) const {
      return matched ? text.substr(begin, end - begin) : std::string_view();
    }
  };

  Regexp() = default;
  ~Regexp();
  Regexp(Regexp&& other) noexcept;
  Regexp& operator=(Regexp&& other) noexcept;
  Regexp(const Regexp&) = delete;
  Regexp& operator=(const Regexp&) = delete;

  // Compiles `pattern`; on failure keeps the library's text as the last error
  // and the object matches nothing.
  bool compile(std::string_view pattern, Dialect dialect);
  bool compiled() const { return compiled_; }
  const std::string& pattern() const { return pattern_; }
  std::size_t group_count() const;

  // True when the expression matches somewhere in `text`.
  bool search(std::string_view text) const;
  // Group 0 is the whole match, then one entry per group of the expression;
  // nullopt when there is no match.
  std::optional<std::vector<Group>> search_groups(std::string_view text) const;

 private:
  void release();

  struct Compiled;
  Compiled* compiled_regex_ = nullptr;
  bool compiled_ = false;
  std::string pattern_;
};

}  // namespace spanlight
