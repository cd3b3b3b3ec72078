/*
 * Applies results-file observations to the nodes that a master map entry's location table points
 * at. Function entries count into Function nodes, and outcomes count into the LineNode entry
 * chosen by the location's data index and the observation kind. Rows, and the condition outcomes
 * gathered on a ConditionStack, are matched against a decision node's multiple-condition table.
 * pop_decision turns the pushed outcomes of one decision into a single pattern of T, F and X.
 */
#include "observations.h"

#include <ostream>

namespace spanlight {
namespace {

Node* node_at(const MasterMapEntry& entry, std::uint32_t location) {
  // A location past the table, or one with no slot, gives null.
  return location < entry.locations.size() ? entry.locations[location] : nullptr;
}

LineNode* line_node_at(const MasterMapEntry& entry, std::uint32_t location) {
  Node* node = node_at(entry, location);
  // Only line nodes pass, so a location whose slot holds a function node gives null.
  return node && node->kind() == NodeKind::kLine ? static_cast<LineNode*>(node) : nullptr;
}

}  // namespace

void record_function_entry(const MasterMapEntry& entry, std::uint32_t location, std::ostream& diagnostics,
                           std::uint64_t times) {
  Node* node = node_at(entry, location);
  if (!node) return;
  // A mismatch is reported only when the slot holds a line node; an empty slot is ignored without
  // a message.
  if (node->kind() == NodeKind::kFunction) {
    static_cast<Function*>(node)->enter(times);
  } else if (node->kind() == NodeKind::kLine) {
    diagnostics << "error: map and results don't match @ loc " << location << ".\n";
  }
}

void record_outcome(const MasterMapEntry& entry, int kind, bool true_outcome, std::uint32_t location,
                    std::ostream& diagnostics, std::uint64_t times) {
  switch (kind) {
    // Kinds outside this list are ignored before any lookup.
    case 4: case 5: case 6: case 10: case 12: case 19:
      break;
    default:
      return;
  }
  // A location outside every function of the map lies in code whose file
  // the filter left out of the map (a header's inline functions): its
  // outcomes have no place in the report, which is no mismatch.
  if (location >= entry.described.size() || !entry.described[location]) return;
  LineNode* node = line_node_at(entry, location);
  if (!node) {
    diagnostics << "error: map and results don't match @ loc " << location << "!\n";
    return;
  }
  const std::size_t index = entry.data_index[location];
  switch (kind) {
    case 4: case 5: case 12:
      // The outcome picks within the pair: index for true, index + 1 for false. A second condition
      // with data index 4 counts a false outcome in entry 5.
      node->hit(index + (true_outcome ? 0 : 1), times);
      break;
    case 6:
      // Kind 6 counts the location's own entry; kind 10 counts entry 0 only on a true outcome;
      // kind 19 always counts entry 0.
      node->hit(index, times);
      break;
    case 10:
      if (true_outcome) node->hit(0, times);
      break;
    default:  // 19
      node->hit(0, times);
      break;
  }
}

void record_rows(const MasterMapEntry& entry, std::uint32_t location, const std::vector<std::string>& rows) {
  LineNode* node = line_node_at(entry, location);
  // Rows for a node without a table are dropped.
  if (!node || !node->table) return;
  for (const std::string& row : rows) node->table->match(row);
}

void ConditionStack::push(const MasterMapEntry& entry, std::uint32_t location, bool true_outcome,
                          std::ostream& diagnostics) {
  LineNode* node = line_node_at(entry, location);
  if (!node) return;
  // Once kCapacity items are held, further pushes are dropped with a message.
  if (items_.size() >= kCapacity) {
    diagnostics << "MCCStack: Overflow";
    return;
  }
  items_.push_back(Item{node, entry.data_index[location], true_outcome});
}

void ConditionStack::pop_decision() {
  if (items_.empty()) return;
  LineNode* node = items_.back().node;
  const std::size_t n = node->condition_count();
  std::vector<bool> seen(n, false);
  std::vector<bool> truth(n, false);
  // Pops items only while they belong to the node of the most recent push, stopping at the first
  // item of another node.
  while (!items_.empty() && items_.back().node == node) {
    const Item item = items_.back();
    items_.pop_back();
    // Data index 2 + 2i maps back to condition i, so 4 gives position 1. The decision's own index
    // 0 gives -1 and is skipped.
    const int position = item.data_index / 2 - 1;
    if (position < 0 || static_cast<std::size_t>(position) >= n) continue;
    seen[static_cast<std::size_t>(position)] = true;
    // When a condition was pushed more than once, any true outcome wins.
    if (item.true_outcome) truth[static_cast<std::size_t>(position)] = true;
  }
  if (!node->table) return;
  // Conditions never pushed stay 'X': three conditions with only the first true and the third
  // false give "TXF".
  std::string pattern(n, 'X');
  for (std::size_t p = 0; p < n; p++) {
    if (seen[p]) pattern[p] = truth[p] ? 'T' : 'F';
  }
  node->table->match(pattern);
}

}  // namespace spanlight
