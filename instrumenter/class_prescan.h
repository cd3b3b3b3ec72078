// C++ lets a member function's body use types that its class declares
// further down (`struct Pool { Block* get(); ... struct Block { }; };`).
// A parser that reads once cannot know them in time, so before parsing a
// C++ file a quick scan of its text collects, per class body, the type
// names declared directly in it; the parser enters them when it opens the
// class.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace spanlight {

class ClassPrescan {
 public:
  // Scans preprocessed C++ text.
  void scan(std::string_view text);
  // The nested type names of the class `full_name` (its enclosing named
  // namespaces and classes joined by "::"; unnamed namespaces left out).
  const std::vector<std::string>* nested_types(const std::string& full_name) const;

 private:
  std::unordered_map<std::string, std::vector<std::string>> types_;
};

// A scope's full name without the unnamed namespaces' invented names.
std::string prescan_key(const std::string& full_name);

}  // namespace spanlight
