// The named configuration properties of instcc (`-set:`, `-unset:`) and the
// configurations (`-config:`) that insert groups of them (the classic ones, plus
// the configurations of today's compilers from property 106 on).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run_settings.h"

namespace spanlight {

// Properties of today's compilers (PLATFORM.md, "Compiler dialects of today").
enum : int {
  kGnuC17KeywordsProperty = 106,    // C99, C11 and GNU keywords of gcc 12
  kGnuCxx98KeywordsProperty = 107,  // reserved for g++ 12
};

class Configurations {
 public:
  // The number of a named property, nullopt for an unknown name.
  static std::optional<int> property_number(std::string_view name);
  // The name of a property number, empty when the number has none.
  static std::string_view property_name(int number);
  // Every configuration name, in table order.
  static std::vector<std::string_view> configuration_names();
  // The properties a configuration inserts (groups first, then the further
  // insertions), in table order; nullopt for an unknown name.
  static std::optional<std::vector<int>> configuration_properties(std::string_view name);

  // Each returns false for an unknown name and keeps the error text
  // ("Unknown configuration \"NAME\"" or "Unknown property \"NAME\"").
  bool apply(std::string_view configuration, PropertySet& properties);
  bool set(std::string_view property, PropertySet& properties);
  bool unset(std::string_view property, PropertySet& properties);

  const std::string& error_text() const { return error_text_; }

 private:
  std::string error_text_;
};

}  // namespace spanlight
