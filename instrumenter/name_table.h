// A hash table from names to small integers, open addressing, looked up by
// string_view without building a string: the lexer asks it for every word.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace spanlight {

class NameTable {
 public:
  explicit NameTable(std::size_t capacity_hint = 16);

  // The value stored for `name`, or `missing`.
  int find(std::string_view name, int missing = -1) const { return find(name, hash_of(name), missing); }
  int find(std::string_view name, std::uint32_t hash, int missing) const;
  static std::uint32_t hash_of(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
      h ^= c;
      h *= 16777619u;
    }
    return h;
  }
  // Stores `value` for `name`; the table keeps its own copy of the text.
  void set(std::string_view name, int value);
  std::size_t size() const { return used_; }
  // Forgets every name; keeps the memory for the next use.
  void clear();

 private:
  struct Slot {
    const char* text = nullptr;
    std::uint32_t length = 0;
    std::uint32_t hash = 0;
    int value = 0;
  };
  void grow();
  const char* keep(std::string_view name);

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::vector<std::unique_ptr<char[]>> pool_;  // text blocks of the names
  std::size_t pool_left_ = 0;
  char* pool_next_ = nullptr;
};

}  // namespace spanlight
