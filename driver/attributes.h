// Attribute sets of tool options files: a name with an optional value, as in
// `file=source`, `input` or `embedded=1`. The names are kept in byte order,
// which is also the order in which classification runs their handlers.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace spanlight::driver {

class AttributeSet {
 public:
  using Map = std::map<std::string, std::optional<std::string>>;

  bool has(std::string_view name) const { return map_.find(std::string(name)) != map_.end(); }
  // The value of a present attribute that has one.
  std::optional<std::string> value(std::string_view name) const;
  // Setting a name that exists replaces its value.
  void set(const std::string& name, std::optional<std::string> value = std::nullopt) {
    map_[name] = std::move(value);
  }
  void erase(std::string_view name) { map_.erase(std::string(name)); }
  bool empty() const { return map_.empty(); }
  const Map& entries() const { return map_; }

  // An attribute word: split at `=` into non-empty pieces, the first is the
  // name, the second (if any) the value, further pieces are dropped. False
  // for a word with no piece at all.
  bool add_word(std::string_view word);

 private:
  Map map_;
};

}  // namespace spanlight::driver
