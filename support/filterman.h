// The instrumentation filter: an ordered list of INCLUDE and EXCLUDE rules,
// each with a file-name wildcard, read from a filter file. The last rule
// whose pattern matches a name decides; a first rule `INCLUDE *` is always
// there, so a name nothing else matches is included.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "regexp.h"

namespace spanlight {

class Filter {
 public:
  // Reads the filter file `path`. A file that cannot be opened gives the
  // default rule alone, silently. Unknown command words are reported on
  // `diagnostics` ("Illegal filter command : WORD").
  explicit Filter(const std::string& path);
  Filter(const std::string& path, std::ostream& diagnostics);

  bool is_included(std::string_view name) const;

  const std::string& file_name() const { return file_name_; }
  std::size_t rule_count() const { return rules_.size(); }

  // The anchored basic regular expression for a wildcard pattern, or nullopt
  // when it would be longer than the 2047 characters a filter allows.
  static std::optional<std::string> translate_pattern(std::string_view pattern);

 private:
  struct Rule {
    Regexp pattern;  // never matches when it did not compile
    bool include;
  };

  void add_rule(std::string_view pattern, bool include);
  void read(std::istream& in, std::ostream& diagnostics);

  std::vector<Rule> rules_;
  std::string file_name_;
};

}  // namespace spanlight
