/*
 * Checks parse_options, which walks a list of option strings in order and fills a RunSettings. It
 * sets the coverage level, the statistics, metrics and html flags, the language, the use_cdecl and
 * collapse_backslashes flags and the configuration properties. It also returns an OptionOutcome
 * holding a status and a standard_type_names flag. Unknown options only warn, while unknown
 * configuration or property names are errors that set status -1 without stopping the walk. The
 * Configurations tests pin the table from property names to numbers and the property set that each
 * named configuration adds.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "configurations.h"

namespace spanlight {
namespace {

// One row of the coverage table. It holds the options in the order given, the level parse_options
// must leave in coverage_level, and the coverage word that coverage_of_level derives from that
// level.
struct LevelCase {
  std::vector<std::string> options;
  std::uint32_t level;
  std::optional<MapCoverage> coverage;
};

TEST(Options, CoverageLevels) {
  using C = MapCoverage;
  // Later coverage options replace earlier ones, except that the 0x01 bit left by -sc survives a
  // later one. So -sc then -cdc gives 0x0E | 0x01 = 0x0F, and -mcc -sc -dc gives 0x0A | 0x01 =
  // 0x0B, while -cdc then -sc gives just 0x09. After -no-cov the level stays 0 through -mcc or
  // -fc. A following -sc brings it back to 0x09, and a later -mcc then gives 0x1F. Every row keeps
  // status 0, coverage off included.
  const LevelCase cases[] = {
      {{}, 0x0E, C::kConditionDecision},
      {{"-no-block"}, 0x0E, C::kConditionDecision},
      {{"-mcc"}, 0x1E, C::kMultipleCondition},
      {{"-cdc"}, 0x0E, C::kConditionDecision},
      {{"-dc"}, 0x0A, C::kDecision},
      {{"-bc"}, 0x0A, C::kDecision},
      {{"-fc"}, 0x08, C::kFunction},
      {{"-block"}, 0x08, C::kFunction},
      {{"-feec"}, 0x08, C::kFunction},
      {{"-sc"}, 0x09, C::kFunction},
      {{"-cdc", "-sc"}, 0x09, C::kFunction},
      {{"-sc", "-cdc"}, 0x0F, C::kConditionDecision},
      {{"-mcc", "-sc", "-dc"}, 0x0B, C::kDecision},
      {{"-fc", "-dc"}, 0x0A, C::kDecision},
      {{"-no-cov"}, 0, std::nullopt},
      {{"-no-cov", "-mcc"}, 0, std::nullopt},
      {{"-mcc", "-no-cov"}, 0, std::nullopt},
      {{"-no-cov", "-fc"}, 0, std::nullopt},
      {{"-no-cov", "-no-cov"}, 0, std::nullopt},
      {{"-no-cov", "-sc"}, 0x09, C::kFunction},
      {{"-sc", "-no-cov"}, 0, std::nullopt},
      {{"-no-cov", "-sc", "-mcc"}, 0x1F, C::kMultipleCondition},
      {{"-CDC"}, 0x0E, C::kConditionDecision},  // ignored: options are case-sensitive
  };
  // joined only labels a failing row in the test output.
  for (const LevelCase& c : cases) {
    RunSettings settings;
    std::ostringstream diagnostics;
    const OptionOutcome outcome = parse_options(c.options, settings, diagnostics);
    std::string joined;
    for (const std::string& o : c.options) joined += o + " ";
    EXPECT_EQ(settings.coverage_level, c.level) << joined;
    EXPECT_EQ(coverage_of_level(settings.coverage_level), c.coverage) << joined;
    EXPECT_EQ(outcome.status, 0) << joined;
  }
}

TEST(Options, LevelNormalisation) {
  // A zero level becomes 0x0E, the same level that an empty option list leaves.
  EXPECT_EQ(normalised_level(0), 0x0Eu);
  EXPECT_EQ(normalised_level(0xFFFF), 0u);
  EXPECT_EQ(normalised_level(0x2E), 0x0Eu);  // the block bit is always cleared
  EXPECT_EQ(normalised_level(0x20), 0x00u);  // cleared after the zero test
  // Only the 0x20 bit goes: 0x1FFFF - 0x20 = 0x1FFDF.
  EXPECT_EQ(normalised_level(0x1FFFF), 0x1FFDFu);
  // Neither 0x01 nor 0x20 alone selects a coverage word. 0x12 and 0x06 select the same words that
  // 0x1E and 0x0E select in the table above.
  EXPECT_EQ(coverage_of_level(0x01), std::nullopt);
  EXPECT_EQ(coverage_of_level(0x20), std::nullopt);
  EXPECT_EQ(coverage_of_level(0x12), MapCoverage::kMultipleCondition);
  EXPECT_EQ(coverage_of_level(0x06), MapCoverage::kConditionDecision);
}

TEST(Options, FlagsAndWarnings) {
  RunSettings settings;
  std::ostringstream diagnostics;
  // "-config" without a colon and "--cdc" are not recognised and only draw warnings, written in
  // the order met, so the status stays 0. -sc is the only coverage option here and sets 0x09.
  const OptionOutcome outcome =
      parse_options({"-s", "-frob", "-met", "-stl", "-config", "--cdc", "-sc"}, settings, diagnostics);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.standard_type_names);
  EXPECT_TRUE(settings.statistics);
  EXPECT_TRUE(settings.metrics);
  EXPECT_FALSE(settings.html);
  EXPECT_EQ(settings.coverage_level, 0x09u);
  EXPECT_EQ(diagnostics.str(),
            "**Warning : option -frob ignored\n"
            "**Warning : option -config ignored\n"
            "**Warning : option --cdc ignored\n");

  RunSettings html;
  // "-html" alone also turns on metrics but not statistics. The diagnostics of this second call
  // are not checked.
  parse_options({"-html"}, html, diagnostics);
  EXPECT_TRUE(html.metrics);
  EXPECT_TRUE(html.html);
  EXPECT_FALSE(html.statistics);
}

TEST(Options, DefaultsWithoutConfiguration) {
  RunSettings settings;
  std::ostringstream diagnostics;
  // With no -config option nothing is applied: the property set is empty, the language is C, both
  // flags are off, and nothing is reported.
  parse_options({}, settings, diagnostics);
  EXPECT_TRUE(settings.properties.empty());
  EXPECT_EQ(settings.language, Language::kC);
  EXPECT_FALSE(settings.use_cdecl);
  EXPECT_FALSE(settings.collapse_backslashes);
  EXPECT_EQ(diagnostics.str(), "");
}

TEST(Options, Msvc50CppIsCppWithCdeclAndCollapse) {
  RunSettings settings;
  std::ostringstream diagnostics;
  // msvc50_c++ holds properties 103, 104 and 105 (see PropertySetsFollowTheTables). The settings
  // show them as language C++, use_cdecl and collapse_backslashes.
  const OptionOutcome outcome = parse_options({"-config:msvc50_c++"}, settings, diagnostics);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(settings.language, Language::kCpp);
  EXPECT_TRUE(settings.use_cdecl);
  EXPECT_TRUE(settings.collapse_backslashes);
  EXPECT_EQ(diagnostics.str(), "");
}

TEST(Options, SetCollapseBackslashesAlone) {
  RunSettings settings;
  std::ostringstream diagnostics;
  // Setting the named property 105 turns on collapse_backslashes alone, leaving use_cdecl and the
  // language as they were.
  parse_options({"-set:collapse_backslashes"}, settings, diagnostics);
  EXPECT_TRUE(settings.collapse_backslashes);
  EXPECT_FALSE(settings.use_cdecl);
  EXPECT_EQ(settings.language, Language::kC);
  // Property 105 must be the only member of the whole set.
  for (int p = 0; p < PropertySet::kSize; ++p) EXPECT_EQ(settings.properties.has(p), p == 105) << p;
}

TEST(Options, SetAndUnsetInOrder) {
  RunSettings settings;
  std::ostringstream diagnostics;
  // Each -set and -unset acts on the set as the options before it left it. gcc12_c adds 1 to 5, 92
  // to 100 and 106. Then 106 and 1 are removed and 107 is added, while use_cdecl (104) is set,
  // unset and set again, ending set.
  parse_options({"-config:gcc12_c", "-unset:gnu_c17_keywords", "-unset:const_keyword", "-set:use_cdecl",
                 "-set:gnu_cxx98_keywords", "-unset:use_cdecl", "-set:use_cdecl"},
                settings, diagnostics);
  EXPECT_FALSE(settings.properties.has(106));
  EXPECT_FALSE(settings.properties.has(1));
  EXPECT_TRUE(settings.properties.has(107));
  EXPECT_TRUE(settings.properties.has(92));
  EXPECT_TRUE(settings.use_cdecl);
  // Property 107 does not switch the language, which stays C.
  EXPECT_EQ(settings.language, Language::kC);
  EXPECT_EQ(diagnostics.str(), "");
}

TEST(Options, ConfigurationsAccumulate) {
  RunSettings settings;
  std::ostringstream diagnostics;
  // A second configuration adds its properties to those of the first without clearing them.
  // sunos_c brings 0, 3 and 5, gnu_keywords brings 92 to 100, and neither brings 1.
  parse_options({"-config:sunos_c", "-config:gnu_keywords"}, settings, diagnostics);
  for (int p : {0, 3, 5, 92, 93, 94, 95, 96, 97, 98, 99, 100}) EXPECT_TRUE(settings.properties.has(p)) << p;
  EXPECT_FALSE(settings.properties.has(1));
}

struct ErrorCase {
  std::vector<std::string> options;
  std::string messages;
};

TEST(Options, UnknownNamesAreErrorsAfterAllOptions) {
  // The name is everything after the colon, so an empty name, a different case (ANSI_C) or a
  // trailing space is rejected. Errors and warnings appear in option order, and one error anywhere
  // makes the status -1.
  const ErrorCase cases[] = {
      {{"-set:bogus"}, "Error : invalid configuration property \"bogus\"\n"},
      {{"-unset:bogus"}, "Error : invalid configuration property \"bogus\"\n"},
      {{"-config:bogus"}, "Error : invalid configuration \"bogus\"\n"},
      {{"-config:"}, "Error : invalid configuration \"\"\n"},
      {{"-set:"}, "Error : invalid configuration property \"\"\n"},
      {{"-config:ANSI_C"}, "Error : invalid configuration \"ANSI_C\"\n"},
      {{"-set:c_cpp_asm_keyword "}, "Error : invalid configuration property \"c_cpp_asm_keyword \"\n"},
      {{"-set:bogus", "-mcc", "-frob", "-config:nope", "-s"},
       "Error : invalid configuration property \"bogus\"\n"
       "**Warning : option -frob ignored\n"
       "Error : invalid configuration \"nope\"\n"},
  };
  for (const ErrorCase& c : cases) {
    RunSettings settings;
    std::ostringstream diagnostics;
    const OptionOutcome outcome = parse_options(c.options, settings, diagnostics);
    EXPECT_EQ(outcome.status, -1) << c.options.front();
    EXPECT_EQ(diagnostics.str(), c.messages) << c.options.front();
  }
  // Parsing went on after the errors.
  RunSettings settings;
  std::ostringstream diagnostics;
  // Options after the bad name still take effect: -mcc sets 0x1E, -s sets statistics, and ansi_c
  // adds property 1.
  parse_options({"-set:bogus", "-mcc", "-s", "-config:ansi_c"}, settings, diagnostics);
  EXPECT_EQ(settings.coverage_level, 0x1Eu);
  EXPECT_TRUE(settings.statistics);
  EXPECT_TRUE(settings.properties.has(1));
}

TEST(Configurations, ErrorTexts) {
  Configurations configurations;
  PropertySet set;
  // Each failed call leaves its own message in error_text and leaves the set unchanged. These
  // texts differ from the messages parse_options writes for the same names.
  EXPECT_FALSE(configurations.apply("vc6", set));
  EXPECT_EQ(configurations.error_text(), "Unknown configuration \"vc6\"");
  EXPECT_FALSE(configurations.set("nothing", set));
  EXPECT_EQ(configurations.error_text(), "Unknown property \"nothing\"");
  EXPECT_FALSE(configurations.unset("nothing2", set));
  EXPECT_EQ(configurations.error_text(), "Unknown property \"nothing2\"");
  EXPECT_TRUE(set.empty());
}

TEST(Configurations, PropertyNames) {
  // property_number and property_name are inverse for every named property. The numbers run from 0
  // to 35, then from 92 to 107 with 103 skipped.
  const std::pair<const char*, int> named[] = {
      {"c_cpp_asm_keyword", 0},      {"const_keyword", 1},        {"volatile_keyword", 2},
      {"enum_keyword", 3},           {"signed_keyword", 4},       {"void_keyword", 5},
      {"overload_keyword", 6},       {"template_keyword", 7},     {"class_keyword", 8},
      {"delete_keyword", 9},         {"friend_keyword", 10},      {"inline_keyword", 11},
      {"new_keyword", 12},           {"operator_keyword", 13},    {"protected_keyword", 14},
      {"private_keyword", 15},       {"public_keyword", 16},      {"this_keyword", 17},
      {"virtual_keyword", 18},       {"try_keyword", 19},         {"catch_keyword", 20},
      {"throw_keyword", 21},         {"wchar_t_keyword", 22},     {"bool_keyword", 23},
      {"const_cast_keyword", 24},    {"dynamic_cast_keyword", 25}, {"reinterpret_cast_keyword", 26},
      {"static_cast_keyword", 27},   {"typeid_keyword", 28},      {"explicit_keyword", 29},
      {"typename_keyword", 30},      {"namespace_keyword", 31},   {"using_keyword", 32},
      {"true_keyword", 33},          {"false_keyword", 34},       {"mutable_keyword", 35},
      {"gnu_asm_keyword", 92},       {"gnu_attribute_keyword", 93}, {"gnu_volatile_keyword", 94},
      {"gnu_wchar_t_keyword", 95},   {"gnu_alignof_keyword", 96}, {"gnu_const_keyword", 97},
      {"gnu_inline_keyword", 98},    {"gnu_signed_keyword", 99},  {"gnu_extension_keyword", 100},
      {"sc_c_asm_keyword", 101},     {"sc_c_restrict_keyword", 102}, {"use_cdecl", 104},
      {"collapse_backslashes", 105}, {"gnu_c17_keywords", 106},   {"gnu_cxx98_keywords", 107},
  };
  for (const auto& [name, number] : named) {
    EXPECT_EQ(Configurations::property_number(name), number) << name;
    EXPECT_EQ(Configurations::property_name(number), name) << number;
  }
  // 36 to 91 and 103 have no names.
  for (int p = 36; p <= 91; ++p) EXPECT_EQ(Configurations::property_name(p), "") << p;
  EXPECT_EQ(Configurations::property_name(103), "");
}

// Applies one configuration to an empty set and returns the members found by probing every number
// below kSize. An unknown name is marked as a test failure, but the set is still returned, left
// empty.
std::set<int> properties_of(const std::string& configuration) {
  PropertySet set;
  Configurations configurations;
  EXPECT_TRUE(configurations.apply(configuration, set)) << configuration;
  std::set<int> members;
  for (int p = 0; p < PropertySet::kSize; ++p) {
    if (set.has(p)) members.insert(p);
  }
  return members;
}

// Expands inclusive ranges, so {{7, 21}, {103, 103}} yields 7 to 21 plus 103. A range whose first
// number is above its last adds nothing.
std::set<int> numbers(std::initializer_list<std::pair<int, int>> ranges) {
  std::set<int> s;
  for (const auto& [first, last] : ranges) {
    for (int i = first; i <= last; ++i) s.insert(i);
  }
  return s;
}

TEST(Configurations, EveryNameApplies) {
  const std::vector<std::string_view> expected = {
      "ansi_c",        "arm_c++",    "std_c++",    "gnu_keywords", "msvc20_c_Za",   "msvc20_c",
      "msvc20_c++_Za", "msvc20_c++", "msvc4x_c_Za", "msvc4x_c",    "msvc4x_c++_Za", "msvc4x_c++",
      "msvc50_c_Za",   "msvc50_c",   "msvc50_c++_Za", "msvc50_c++", "gcc258_c",     "gcc258_c++",
      "gcc263_c",      "gcc263_c++", "gcc272_c",   "gcc272_c++",   "sc_c_301",      "sc_c++_401",
      "sc_c_40",       "sc_c++_41",  "sc_c_42",    "sc_c++_42",    "sunos_c",       "gcc12_c",
      "gcc12_c++",
  };
  // Comparing the vectors also fixes the order in which configuration_names lists the names.
  EXPECT_EQ(Configurations::configuration_names(), expected);
  for (std::string_view name : expected) {
    const std::set<int> members = properties_of(std::string(name));
    EXPECT_FALSE(members.empty()) << name;
    // C++ (property 103) where the tables name the C++ group: every "c++"
    // name but std_c++ and the two msvc20 ones, which the tables leave in C.
    const bool cpp = name.find("c++") != std::string_view::npos && name != "std_c++" &&
                     name.substr(0, 8) != "msvc20_c";
    EXPECT_EQ(members.count(103) == 1, cpp) << name;
    // Microsoft's configurations alone take __cdecl and collapse backslashes.
    const bool msvc = name.substr(0, 4) == "msvc";
    EXPECT_EQ(members.count(104) == 1, msvc) << name;
    EXPECT_EQ(members.count(105) == 1, msvc) << name;
  }
}

TEST(Configurations, PropertySetsFollowTheTables) {
  // Groups shared by several configurations. Each case below is the union of some groups plus
  // single numbers, compared as an exact set, so any extra or missing property fails that case.
  const std::set<int> c_base = {1, 2, 3, 4, 5};
  const std::set<int> cpp = numbers({{7, 21}, {103, 103}});
  const std::set<int> gnu = numbers({{92, 100}});
  const std::set<int> ms_first = numbers({{37, 37}, {39, 49}, {51, 52}, {54, 55}, {57, 57}, {60, 60}});
  const std::set<int> ms_second = numbers({{61, 71}, {73, 73}, {77, 77}, {79, 79}});
  const std::set<int> ms_attributes = {84, 85, 86, 90};
  // Unions the given sets into one.
  auto join = [](std::initializer_list<std::set<int>> parts) {
    std::set<int> s;
    for (const auto& p : parts) s.insert(p.begin(), p.end());
    return s;
  };
  struct Case {
    std::string name;
    std::set<int> members;
  };
  const Case cases[] = {
      {"ansi_c", c_base},
      {"sunos_c", {0, 3, 5}},
      {"arm_c++", cpp},
      {"std_c++", numbers({{22, 35}})},
      {"gnu_keywords", gnu},
      {"gcc258_c", join({c_base, gnu})},
      {"gcc258_c++", join({c_base, cpp, gnu, {6, 35}})},
      {"gcc272_c++", join({c_base, cpp, gnu, numbers({{23, 35}})})},
      {"sc_c_40", join({c_base, {0, 101, 102}})},
      {"sc_c++_42", join({c_base, cpp, {0, 22, 24, 25, 26, 27, 28}})},
      {"msvc20_c", join({c_base, ms_first, ms_second, ms_attributes, {104, 105}})},
      {"msvc20_c++_Za", join({c_base, ms_second, ms_attributes, {74, 75, 76, 78, 80, 82}, {38, 104, 105}})},
      {"msvc4x_c_Za", join({c_base, ms_second, ms_attributes, {72}, {104, 105}})},
      {"msvc50_c", join({c_base, ms_first, ms_second, ms_attributes, {50, 72}, {104, 105}})},
      {"msvc50_c++",
       join({c_base, cpp, ms_first, ms_second, ms_attributes, {52, 53, 54, 56, 58, 60}, {74, 75, 76, 78, 80, 82},
             {50, 72}, {59, 81}, {83, 87, 88, 89, 91}, numbers({{23, 35}}), {38, 104, 105}})},
      {"msvc50_c++_Za", join({c_base, cpp, ms_second, ms_attributes, {74, 75, 76, 78, 80, 82}, {72}, {81},
                              {83, 87, 88, 89, 91}, numbers({{23, 35}}), {38, 104, 105}})},
      {"gcc12_c", join({c_base, gnu, {106}})},
      {"gcc12_c++", join({c_base, cpp, numbers({{22, 35}}), gnu, {106, 107}})},
  };
  for (const Case& c : cases) EXPECT_EQ(properties_of(c.name), c.members) << c.name;
  // msvc50_c_Za is msvc4x_c_Za; the gcc C configurations are alike.
  EXPECT_EQ(properties_of("msvc50_c_Za"), properties_of("msvc4x_c_Za"));
  EXPECT_EQ(properties_of("gcc263_c"), properties_of("gcc258_c"));
  EXPECT_EQ(properties_of("gcc272_c"), properties_of("gcc258_c"));
}

}  // namespace
}  // namespace spanlight
