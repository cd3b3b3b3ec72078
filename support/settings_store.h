// A settings file of lines, each a key followed by its values. The user
// options file and the IDE settings file are kept this way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "last_error.h"

namespace spanlight {

class SettingsStore : public LastError {
 public:
  using Line = std::vector<std::string>;

  // Reads `path` into the store, replacing what it held. Comment lines and
  // empty lines are dropped. On failure the store is left as it was.
  bool load(const std::string& path);
  // Writes every line: each word followed by one blank, then a line break. A
  // word that would not read back as itself (one with white space or `#`, or
  // an empty one) is written in double quotes. On failure nothing of the
  // store is lost.
  bool save(const std::string& path);

  // The first value of the key's line; false when the key has no line or its
  // line holds no value.
  bool get(std::string_view key, std::string& value) const;
  // The key's line becomes `key value`.
  void set(std::string_view key, std::string_view value);
  // The key's line becomes the key alone; `get` then reports no value.
  void clear(std::string_view key);
  // `words[0]` is the key: its line is replaced in place, or appended last.
  void set_line(const Line& words);

  // The key's line (the last one when several have the key), or null.
  const Line* find(std::string_view key) const;
  const std::vector<Line>& lines() const { return lines_; }
  std::size_t size() const { return lines_.size(); }

 private:
  Line* find_line(std::string_view key);

  std::vector<Line> lines_;
};

}  // namespace spanlight
