/*
 * Builds results-model nodes from one module map and wires the master map entry's tables to them.
 * add_module_map finds or adds the module and its functions. For each function record,
 * FunctionBuilder walks the record's range of local locations, using LocationIndex for each
 * location's kind, line and decision. The builder points each location's slot at the function for
 * entry locations, or at line nodes for statements, cases, catches, decisions and their
 * conditions. It also stores in data_index which hit entry of the node the location counts into.
 * Class records are read only after every function is in the method table.
 */
#include "model_builder.h"

#include <algorithm>
#include <climits>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "metrics_records.h"

namespace spanlight {
namespace {

// What the map says about one local location.
struct LocationInfo {
  LocationKind kind = kNoLocation;
  int line = 0;
  const DecisionRecord* decision = nullptr;
};

// A dense table from local location number to the map's record for it; numbers never set read as
// kNoLocation.
class LocationIndex {
 public:
  explicit LocationIndex(const ModuleMap& map) {
    for (const FileRecords& file : map.files.files()) {
      for (const FunctionRecord& f : file.functions) {
        for (const LocationLine& e : f.entries) set(e.location, kEntryLocation, e.line);
        for (const LocationLine& e : f.exits) set(e.location, kExitLocation, e.line);
      }
      for (const DecisionRecord& d : file.decisions) {
        set(d.location, kDecisionLocation, d.line, &d);
        // Conditions carry no line of their own: they lie on their decision's.
        for (const ConditionRecord& c : d.conditions) set(c.location, kConditionLocation, d.line);
      }
      for (const SwitchRecord& s : file.switches) {
        set(s.location, kSwitchStartLocation, s.line);
        for (const LocationLine& c : s.cases) set(c.location, kCaseLocation, c.line);
        if (s.end) set(s.end->location, kSwitchEndLocation, s.end->line);
      }
      for (const LocationLine& s : file.statements) set(s.location, kStatementLocation, s.line);
      for (const LocationLine& c : file.catches) set(c.location, kCatchLocation, c.line);
    }
  }

  const LocationInfo& at(unsigned location) const {
    static const LocationInfo kNone;
    // Numbers past the table get a shared empty info and do not grow the table.
    return location < infos_.size() ? infos_[location] : kNone;
  }

 private:
  void set(unsigned location, LocationKind kind, int line, const DecisionRecord* decision = nullptr) {
    if (location >= infos_.size()) infos_.resize(static_cast<std::size_t>(location) + 1);
    // A later record for the same number overwrites an earlier one.
    infos_[location] = LocationInfo{kind, line, decision};
  }

  std::vector<LocationInfo> infos_;
};

LineNode::Kind node_kind_of(LocationKind kind) {
  switch (kind) {
    case kDecisionLocation: return LineNode::Kind::kDecision;
    case kCaseLocation: return LineNode::Kind::kCase;
    case kCatchLocation: return LineNode::Kind::kCatch;
    // Every kind other than decisions, cases and catches gets the statement node kind.
    default: return LineNode::Kind::kStatement;
  }
}

// The table of a decision with `n` conditions: the map's case text cut into
// cases of n letters, or else every string of "T" and "F".
ConditionTable condition_table(const DecisionRecord& d, std::ostream& diagnostics) {
  ConditionTable table;
  const std::size_t n = d.conditions.size();
  if (n == 0) return table;
  if (d.table && !d.table->empty()) {
    // The case text is cut n letters at a time, and a trailing piece shorter than n is dropped:
    // "TFFTT" with n = 2 gives "TF" and "FT".
    for (std::size_t at = 0; at + n <= d.table->size(); at += n) table.add_case(d.table->substr(at, n));
    return table;
  }
  // Above the limit no rows are built, and the table stays empty after the warning.
  if (n > kLargestFullTable) {
    diagnostics << "MCC warning: setting up large table for " << n << " conditions.\n";
    return table;
  }
  // Row r reads its bits from the most significant one, with 1 as 'F': for n = 2, rows 0 to 3 give
  // "TT", "TF", "FT" and "FF".
  const std::size_t rows = std::size_t{1} << n;
  for (std::size_t r = 0; r < rows; r++) {
    std::string text(n, 'T');
    for (std::size_t p = 0; p < n; p++) {
      if (r >> (n - 1 - p) & 1) text[p] = 'F';
    }
    table.add_case(std::move(text));
  }
  return table;
}

class FunctionBuilder {
 public:
  FunctionBuilder(const LocationIndex& index, MasterMapEntry& entry, const ModuleLoad& load, unsigned flags,
                  std::ostream& diagnostics)
      : index_(index), entry_(entry), load_(load), flags_(flags), diagnostics_(diagnostics) {}

  void build(Function& function, const FunctionRecord& record) {
    function_ = &function;
    // Line tracking restarts for each function, so sequence numbers count within one function
    // only.
    previous_line_ = INT_MIN;
    next_sequence_.clear();
    const unsigned end = record.first_location + record.location_count;
    for (unsigned local = record.first_location; local < end; local++) {
      // described marks every in-range location of the function, even one with no known kind, so
      // observations can tell mapped code apart.
      if (slot_of(local)) entry_.described[load_.first_location + local] = true;
      const LocationInfo& info = index_.at(local);
      if (info.kind == kNoLocation) continue;
      // previous_line_ moves only on locations with a known kind, so unknown locations do not
      // break a run on one line.
      const bool same_line = info.line == previous_line_;
      previous_line_ = info.line;
      switch (info.kind) {
        case kEntryLocation:
          if (Node** slot = slot_of(local)) *slot = &function;
          // function_total becomes 1 even when the entry's slot lies outside the module's range.
          function.function_total = 1;
          break;
        case kStatementLocation:
        case kCaseLocation:
        case kCatchLocation:
        case kDecisionLocation:
          add_location(local, info, same_line);
          break;
        default:
          break;
      }
    }
  }

 private:
  // The table slot of a local location, or null when it lies outside the
  // module's range in the master map.
  Node** slot_of(unsigned local) {
    if (local >= load_.location_count) return nullptr;
    // local is checked against the module's range, then the global number against the entry's
    // count. The global number is computed in 64 bits so the sum cannot wrap.
    const std::uint64_t global = std::uint64_t{load_.first_location} + local;
    if (global >= entry_.count) return nullptr;
    return &entry_.locations[global];
  }
  void set_index(unsigned local, std::size_t index) {
    // Only locations that have a slot get a data index.
    if (slot_of(local)) entry_.data_index[load_.first_location + local] = static_cast<std::uint16_t>(index);
  }

  // The node for a location on `line`: sequence 0 unless the previous
  // location lay on the same line, in which case the next sequence number.
  // An existing node of another kind is passed over (a line revisited by a
  // location of another kind gets a further node), which keeps reloading
  // the same map on the same nodes.
  LineNode& node_for(int line, bool same_line, LineNode::Kind want) {
    int& next = next_sequence_[line];
    int sequence = same_line ? next : 0;
    for (;; sequence++) {
      LineNode* found = function_->find_line(line, sequence);
      if (!found) {
        found = &function_->add_line(line, sequence);
        found->data_flags = flags_;
      }
      // An empty node is taken whatever line_kind reports; next moves past it so the following
      // location on the line starts beyond it.
      if (found->entries.empty() || found->line_kind() == want) {
        next = std::max(next, sequence + 1);
        return *found;
      }
    }
  }

  void add_location(unsigned local, const LocationInfo& info, bool same_line) {
    LineNode& node = node_for(info.line, same_line, node_kind_of(info.kind));
    if (Node** slot = slot_of(local)) *slot = &node;
    const std::string number = std::to_string(local);
    switch (info.kind) {
      case kStatementLocation: {
        const std::string label = "St:" + number;
        std::size_t index = 0;
        // A new statement node gets one entry at index 0. On a reused node, the entry whose label
        // names this location gives the index, or 0 when none does.
        if (node.entries.empty()) {
          node.add_entry(label);
        } else {
          for (std::size_t i = 0; i < node.entries.size(); i++) {
            if (node.entries[i].label == label) index = i;
          }
        }
        set_index(local, index);
        break;
      }
      case kCaseLocation:
      case kCatchLocation:
        // Case and catch nodes hold one entry at index 0, labelled with the kind prefix and the
        // local number.
        if (node.entries.empty()) node.add_entry((info.kind == kCaseLocation ? "Cs:" : "EC:") + number);
        set_index(local, 0);
        break;
      case kDecisionLocation:
        add_decision(node, local, *info.decision);
        break;
      default:
        break;
    }
  }

  void add_decision(LineNode& node, unsigned local, const DecisionRecord& d) {
    // Entries are added only to an empty node, so reloading a map does not double them.
    const bool fresh = node.entries.empty();
    if (fresh) {
      node.add_entry("D:" + std::to_string(local) + ":T");
      node.add_entry("D:" + std::to_string(local) + ":F");
    }
    set_index(local, 0);
    // Entries 0 and 1 are the decision's true and false outcomes, and condition i takes entries 2
    // + 2i and 3 + 2i; with two conditions, the second one's index is 4.
    std::size_t index = 2;
    for (const ConditionRecord& c : d.conditions) {
      // Conditions share their decision's node: their slots point to it, and their data index
      // picks their pair of entries.
      if (Node** slot = slot_of(c.location)) *slot = &node;
      if (fresh) {
        node.add_entry("C:" + std::to_string(c.location) + ":T");
        node.add_entry("C:" + std::to_string(c.location) + ":F");
      }
      set_index(c.location, index);
      index += 2;
    }
    // A table is built once per node, and only when the map's flags ask for multiple-condition
    // data.
    if ((flags_ & kMultipleConditionData) && !node.table) node.table = condition_table(d, diagnostics_);
  }

  const LocationIndex& index_;
  MasterMapEntry& entry_;
  const ModuleLoad& load_;
  unsigned flags_;
  std::ostream& diagnostics_;
  Function* function_ = nullptr;
  int previous_line_ = INT_MIN;
  std::unordered_map<int, int> next_sequence_;
};

}  // namespace

Module& add_module_map(ResultsModel& model, const ModuleMap& map, MasterMapEntry& entry, const ModuleLoad& load) {
  Module& module = model.find_or_add_module(map.module_name, map.original_checksum);
  Application& application = *model.application();
  module.data_kind = load.data_kind;
  // location_count keeps the largest range seen over all loads of the module.
  module.location_count = std::max(module.location_count, load.location_count);
  const unsigned flags = map.coverage ? coverage_data_of_map_level(static_cast<int>(*map.coverage)) : 0u;
  module.data_flags |= flags;
  application.data_flags |= flags;
  // The first map that names a language sets the application's language.
  if (application.language.empty()) application.language = map.language;

  const LocationIndex index(map);
  FunctionBuilder builder(index, entry, load, flags, model.diagnostics());
  MethodTable methods;
  const std::vector<std::string> file_names = map_file_names(map);
  const auto& files = map.files.files();
  for (std::size_t f = 0; f < files.size(); f++) {
    // Falls back to the file record's own name when map_file_names gives fewer names than there
    // are files.
    const std::string& file_name = f < file_names.size() ? file_names[f] : files[f].name;
    for (const FunctionRecord& record : files[f].functions) {
      Function& function = module.find_or_add_function(record.name);
      function.data_kind = load.data_kind;
      function.data_flags |= flags;
      // Reloading overwrites the line and file name with those of the latest map.
      function.line = record.start_line;
      function.file_name = file_name;
      if (!record.metrics_tail.empty()) {
        // A tail that fails to read leaves any earlier metrics in place.
        if (auto metrics = read_metrics_tail(record.metrics_tail)) function.metrics = metrics;
      }
      methods.add(record.name, file_name, &function);
      builder.build(function, record);
    }
  }
  if (map.objects) {
    read_class_records(*map.objects, file_names, methods, model);
    // Methods that found their class carry class information.
    for (const auto& function : module.functions) {
      if (function->data_flags & kClassInformation) {
        module.data_flags |= kClassInformation;
        application.data_flags |= kClassInformation;
      }
    }
  }
  return module;
}

}  // namespace spanlight
