/*
 * Maps property names to numbers and configuration names to lists of property numbers, and applies
 * them to a PropertySet. kProperties is searched linearly both ways by property_number and
 * property_name. configurations() builds its table once, on first call, by concatenating shared
 * groups with join and range. apply inserts every property of a configuration, set inserts one and
 * unset erases one; on an unknown name each leaves the set unchanged and a message in error_text_.
 */
#include "configurations.h"

#include <initializer_list>

namespace spanlight {
namespace {

// Pairs a property's number with its option name; the numbers are not contiguous, so lookup is by
// search rather than by index.
struct NamedProperty {
  int number;
  std::string_view name;
};

// property_number and property_name return the first match, so each name and each number must
// appear here only once to be found reliably.
constexpr NamedProperty kProperties[] = {
    {0, "c_cpp_asm_keyword"},
    {1, "const_keyword"},
    {2, "volatile_keyword"},
    {3, "enum_keyword"},
    {4, "signed_keyword"},
    {5, "void_keyword"},
    {6, "overload_keyword"},
    {7, "template_keyword"},
    {8, "class_keyword"},
    {9, "delete_keyword"},
    {10, "friend_keyword"},
    {11, "inline_keyword"},
    {12, "new_keyword"},
    {13, "operator_keyword"},
    {14, "protected_keyword"},
    {15, "private_keyword"},
    {16, "public_keyword"},
    {17, "this_keyword"},
    {18, "virtual_keyword"},
    {19, "try_keyword"},
    {20, "catch_keyword"},
    {21, "throw_keyword"},
    {22, "wchar_t_keyword"},
    {23, "bool_keyword"},
    {24, "const_cast_keyword"},
    {25, "dynamic_cast_keyword"},
    {26, "reinterpret_cast_keyword"},
    {27, "static_cast_keyword"},
    {28, "typeid_keyword"},
    {29, "explicit_keyword"},
    {30, "typename_keyword"},
    {31, "namespace_keyword"},
    {32, "using_keyword"},
    {33, "true_keyword"},
    {34, "false_keyword"},
    {35, "mutable_keyword"},
    {92, "gnu_asm_keyword"},
    {93, "gnu_attribute_keyword"},
    {94, "gnu_volatile_keyword"},
    {95, "gnu_wchar_t_keyword"},
    {96, "gnu_alignof_keyword"},
    {97, "gnu_const_keyword"},
    {98, "gnu_inline_keyword"},
    {99, "gnu_signed_keyword"},
    {100, "gnu_extension_keyword"},
    {101, "sc_c_asm_keyword"},
    {102, "sc_c_restrict_keyword"},
    {104, "use_cdecl"},
    {105, "collapse_backslashes"},
    {106, "gnu_c17_keywords"},
    {107, "gnu_cxx98_keywords"},
    {108, "inline_probes"},
};

using Group = std::vector<int>;

// Inclusive at both ends: range(39, 49) gives eleven numbers; first greater than last gives an
// empty group.
Group range(int first, int last) {
  Group g;
  for (int i = first; i <= last; ++i) g.push_back(i);
  return g;
}

// Concatenates in the given order and keeps duplicates; msvc4x_cpp, for instance, gets 52 both
// from kMsFirst and from kMsOlderFirst.
Group join(std::initializer_list<Group> parts) {
  Group g;
  for (const Group& p : parts) g.insert(g.end(), p.begin(), p.end());
  return g;
}

// The property groups the configurations are made of.
const Group kCBase = {1, 3, 4, 5, 2};
// Group order is kept through join, so configuration_properties reports 20 before 8 for every
// configuration built on kCpp.
const Group kCpp = {20, 8, 103, 9, 10, 11, 12, 13, 15, 14, 16, 7, 17, 21, 19, 18};
const Group kStandardCpp = {23, 24, 25, 29, 34, 35, 31, 26, 27, 33, 28, 30, 32, 22};
const Group kGnu = {92, 93, 94, 95, 96, 97, 98, 99, 100};
// Built from pieces: 37, then 39 through 49, then six further numbers.
const Group kMsFirst = join({{37}, range(39, 49), {51, 52, 54, 55, 57, 60}});
const Group kMsSecond = join({range(61, 71), {73, 77, 79}});
const Group kMsDeclarationAttributes = {84, 85, 86, 90};
const Group kMsOlderFirst = {53, 56, 58, 52, 54, 60};
const Group kMsOlderSecond = {75, 78, 80, 74, 76, 82};
const Group kMs64First = {50};
const Group kMs64Second = {72};
const Group kMsUuidofFirst = {59};
const Group kMsUuidofSecond = {81};
const Group kMs50Attributes = {83, 87, 88, 89, 91};

// Appended after the groups by the 4x C++ configurations; the list below, used by the 50 C++ ones,
// adds more.
const Group kMsvcCppInsertions = {31, 32, 25, 28, 26, 24, 27, 38, 104, 105};
const Group kMsvc50CppInsertions = {31, 32, 25, 28, 26, 24, 27, 29, 23, 33, 34, 35, 30, 38, 104, 105};

// A configuration is one flat list; nothing records which group a number came from.
struct Configuration {
  std::string_view name;
  Group properties;  // groups in order, then the further insertions
};

const std::vector<Configuration>& configurations() {
  // The lambda runs once, on the first call, under the language's guarantee for function-local
  // statics; later calls return the same table.
  static const std::vector<Configuration> table = [] {
    // Four shared bases: the Za forms leave out kMsFirst, kMsOlderFirst and kMs64First, which the
    // full forms include; the 50 entries reuse these 4x bases and append to them.
    const Group msvc4x_c_za = join({kCBase, kMsSecond, kMsDeclarationAttributes, kMs64Second});
    const Group msvc4x_c = join({kCBase, kMsFirst, kMsSecond, kMsDeclarationAttributes, kMs64First, kMs64Second});
    const Group msvc4x_cpp_za =
        join({kCBase, kCpp, kMsSecond, kMsDeclarationAttributes, kMsOlderSecond, kMs64Second});
    const Group msvc4x_cpp = join({kCBase, kCpp, kMsFirst, kMsSecond, kMsDeclarationAttributes, kMsOlderFirst,
                                   kMsOlderSecond, kMs64First, kMs64Second});
    // Names are searched in this order, so a repeated name would only ever find its first entry.
    return std::vector<Configuration>{
        {"ansi_c", kCBase},
        {"arm_c++", kCpp},
        {"std_c++", kStandardCpp},
        {"gnu_keywords", kGnu},
        {"msvc20_c_Za", join({kCBase, kMsSecond, kMsDeclarationAttributes, {104, 105}})},
        {"msvc20_c", join({kCBase, kMsFirst, kMsSecond, kMsDeclarationAttributes, {104, 105}})},
        {"msvc20_c++_Za", join({kCBase, kMsSecond, kMsDeclarationAttributes, kMsOlderSecond, {38, 104, 105}})},
        {"msvc20_c++", join({kCBase, kMsFirst, kMsSecond, kMsDeclarationAttributes, kMsOlderFirst, kMsOlderSecond,
                             {38, 104, 105}})},
        {"msvc4x_c_Za", join({msvc4x_c_za, {104, 105}})},
        {"msvc4x_c", join({msvc4x_c, {104, 105}})},
        {"msvc4x_c++_Za", join({msvc4x_cpp_za, kMsvcCppInsertions})},
        {"msvc4x_c++", join({msvc4x_cpp, kMsvcCppInsertions})},
        {"msvc50_c_Za", join({msvc4x_c_za, {104, 105}})},
        {"msvc50_c", join({msvc4x_c, {104, 105}})},
        {"msvc50_c++_Za", join({msvc4x_cpp_za, kMsUuidofSecond, kMs50Attributes, kMsvc50CppInsertions})},
        {"msvc50_c++",
         join({msvc4x_cpp, kMsUuidofFirst, kMsUuidofSecond, kMs50Attributes, kMsvc50CppInsertions})},
        {"gcc258_c", join({kCBase, kGnu})},
        {"gcc258_c++", join({kCBase, kCpp, kGnu, {6, 35}})},
        {"gcc263_c", join({kCBase, kGnu})},
        {"gcc263_c++", join({kCBase, kCpp, kGnu, {23, 33, 34, 35, 24, 25, 26, 27, 28}})},
        {"gcc272_c", join({kCBase, kGnu})},
        {"gcc272_c++", join({kCBase, kCpp, kGnu, {23, 33, 34, 24, 25, 26, 27, 29, 35, 31, 32, 30, 28}})},
        {"sc_c_301", join({kCBase, {0, 101}})},
        {"sc_c++_401", join({kCBase, kCpp, {0, 22}})},
        {"sc_c_40", join({kCBase, {0, 101, 102}})},
        {"sc_c++_41", join({kCBase, kCpp, {0, 22}})},
        {"sc_c_42", join({kCBase, {0, 101, 102}})},
        {"sc_c++_42", join({kCBase, kCpp, {0, 22, 28, 24, 25, 26, 27}})},
        {"sunos_c", {3, 5, 0}},
        // Today's compilers.
        {"gcc12_c", join({kCBase, kGnu, {kGnuC17KeywordsProperty}})},
        {"gcc12_c++", join({kCBase, kCpp, kStandardCpp, kGnu, {kGnuC17KeywordsProperty, kGnuCxx98KeywordsProperty}})},
    };
  }();
  return table;
}

}  // namespace

// Linear search by name; "bool_keyword" gives 23. A number that appears only in a group, with no
// entry in kProperties, cannot be set or unset by name.
std::optional<int> Configurations::property_number(std::string_view name) {
  for (const NamedProperty& p : kProperties) {
    if (p.name == name) return p.number;
  }
  return std::nullopt;
}

// Returns an empty view when no entry has the number, the same result as for a name that is itself
// empty.
std::string_view Configurations::property_name(int number) {
  for (const NamedProperty& p : kProperties) {
    if (p.number == number) return p.name;
  }
  return {};
}

// The views point at string literals in the static table, so they stay valid for the whole run.
std::vector<std::string_view> Configurations::configuration_names() {
  std::vector<std::string_view> names;
  for (const Configuration& c : configurations()) names.push_back(c.name);
  return names;
}

// Returns a copy of the list, so a caller may change it without touching the table.
std::optional<std::vector<int>> Configurations::configuration_properties(std::string_view name) {
  for (const Configuration& c : configurations()) {
    if (c.name == name) return c.properties;
  }
  return std::nullopt;
}

// Only inserts and never erases, so configurations applied in turn add up.
bool Configurations::apply(std::string_view configuration, PropertySet& properties) {
  const auto members = configuration_properties(configuration);
  if (!members) {
    // error_text_ is overwritten on failure and not cleared on success; it keeps the last
    // failure's message.
    error_text_ = "Unknown configuration \"" + std::string(configuration) + "\"";
    return false;
  }
  for (int p : *members) properties.insert(p);
  return true;
}

bool Configurations::set(std::string_view property, PropertySet& properties) {
  const auto number = property_number(property);
  if (!number) {
    error_text_ = "Unknown property \"" + std::string(property) + "\"";
    return false;
  }
  properties.insert(*number);
  return true;
}

// Returns true for any known name, whether or not its number was in the set.
bool Configurations::unset(std::string_view property, PropertySet& properties) {
  const auto number = property_number(property);
  if (!number) {
    error_text_ = "Unknown property \"" + std::string(property) + "\"";
    return false;
  }
  properties.erase(*number);
  return true;
}

}  // namespace spanlight
