/*
 * Produces the text the `posix` inline probes need. The header substitutes the module data name
 * and the offset variable into the probe source and, for C++, wraps the declarations in extern
 * "C". location_info walks every record in the file table and ORs kind and counting bits into one
 * byte per location. module_data_text turns those bytes into the counts, rows and info arrays,
 * plus the spanrun_module_data that ties them together. It must run after the parse has recorded
 * every location, because both the array sizes and the contents come from the complete table.
 */
#include "inline_probes.h"

#include <algorithm>

#include "support/probe_data.h"

namespace spanlight {
namespace {

// The spanrun_info bits of runtime/probe_types.inc.
enum : unsigned char {
  // The low four bits hold the kind (module_data_text masks them with 15), bits 4 and 5 hold a
  // decision's inline row condition count, and bits 6 and 7 flag merged and inverted.
  kKindDecision = 4,
  kKindCondition = 5,
  kKindStatement = 6,
  kKindEntry = 7,
  kKindMccDecision = 12,
  kRowConditionsShift = 4,
  kMerged = 64,
  kInverted = 128,
};
// Decisions of up to this many conditions keep their rows in the module.
constexpr std::size_t kInlineRowConditions = 3;

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string inline_probe_header(const RunSettings& settings) {
  const bool cpp = settings.language == Language::kCpp;
  std::string probes(inline_probes_text());
  replace_all(probes, "SPANRUN_MODULE", settings.probe_data_name);
  replace_all(probes, "SPANRUN_OFFSET", settings.offset_variable);
  std::string out;
  // For C++ the offset declaration gets its own extern "C" block; the second block wraps the types
  // and probes and is closed after them.
  if (cpp)
    out += "extern \"C\" { extern const int " + settings.offset_variable + "; }\nextern \"C\" {\n";
  else
    out += "extern const int " + settings.offset_variable + ";\n";
  out += probe_types_text();
  out += probes;
  if (cpp) out += "}\n";
  return out;
}

// Bits are ORed, so a location written by several records keeps all their bits. Locations at or
// beyond `locations` are ignored rather than growing the vector.
std::vector<unsigned char> location_info(const FileTable& files, unsigned locations) {
  std::vector<unsigned char> info(locations, 0);
  auto mark = [&](unsigned location, unsigned char bits) {
    if (location < info.size()) info[location] |= bits;
  };
  for (const FileRecords& file : files.files()) {
    for (const FunctionRecord& f : file.functions)
      for (const LocationLine& entry : f.entries) mark(entry.location, kKindEntry);
    for (const LocationLine& s : file.statements) mark(s.location, kKindStatement);
    for (const LocationLine& c : file.catches) mark(c.location, kKindStatement);
    for (const SwitchRecord& s : file.switches)
      for (const LocationLine& c : s.cases) mark(c.location, kKindStatement);
    for (const DecisionRecord& d : file.decisions) {
      mark(d.location, d.table ? kKindMccDecision : kKindDecision);
      for (const ConditionRecord& c : d.conditions) mark(c.location, kKindCondition);
      // Merged means a single condition placed right after its decision. For a decision at 10 with
      // its condition at 11, byte 10 gets 64 added to its kind and byte 11 becomes 5|64 = 69, or
      // 197 when negated.
      const bool merged =
          d.one_condition && d.conditions.size() == 1 && d.conditions.front().location == d.location + 1;
      if (merged) {
        mark(d.location, kMerged);
        mark(d.location + 1, kMerged | (d.negated ? kInverted : 0));
      } else if (d.table && !d.conditions.empty() && d.conditions.size() <= kInlineRowConditions) {
        mark(d.location, static_cast<unsigned char>(d.conditions.size() << kRowConditionsShift));
      }
    }
  }
  return info;
}

std::string module_data_text(const RunSettings& settings, const FileTable& files, unsigned locations) {
  const std::vector<unsigned char> info = location_info(files, locations);
  // The rows array is sized per location only when some MCC decision keeps inline rows; otherwise
  // it is one word.
  const bool rows = std::any_of(info.begin(), info.end(), [](unsigned char i) {
    return (i & 15) == kKindMccDecision && (i & (3 << kRowConditionsShift)) != 0;
  });
  const std::string& name = settings.probe_data_name;
  // The clamp to at least 1 keeps every array length positive when the module has no locations.
  const std::string size = std::to_string(std::max(locations, 1u));
  const std::string row_words = rows ? std::to_string(2 * static_cast<unsigned long>(std::max(locations, 1u))) : "1";
  // Hidden, as the header declared them.
  std::string out = "\n";
  // Two counters per location; with 0 locations the clamp still gives 2.
  out += "unsigned long " + name + "_counts[" + std::to_string(2 * static_cast<unsigned long>(std::max(locations, 1u))) + "];\n";
  out += "unsigned int " + name + "_rows[" + row_words + "];\n";
  out += "const unsigned char " + name + "_info[" + size + "] = {";
  std::size_t column = 0;
  // A line break follows once the running width passes 100 characters, which keeps the generated
  // lines short.
  for (std::size_t i = 0; i < info.size(); ++i) {
    const std::string value = std::to_string(info[i]);
    out += value;
    if (i + 1 < info.size()) out += ',';
    column += value.size() + 1;
    if (column > 100) {
      out += '\n';
      column = 0;
    }
  }
  // With no locations the initializer is "{0}", which matches the size of 1 clamped above.
  if (info.empty()) out += '0';
  out += "};\n";
  // The descriptor carries the real location count, which may be 0, not the clamped array size.
  out += "const struct spanrun_module_data " + name + " = {1, " + std::to_string(locations) + ", " +
         row_words + ", " + name + "_counts, " + name + "_rows, " + name + "_info};\n";
  return out;
}

}  // namespace spanlight
