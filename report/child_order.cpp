/*
 * Compares report children by one sort key (a coverage percentage, a function metric or the
 * alphabetical name) and orders them by an insertion sort over their stored order. Every
 * comparison is strict, so equal children never move past each other, and a key that does not
 * apply makes no child precede another.
 */
#include "child_order.h"

#include "report_settings.h"
#include "support/pathname.h"

namespace spanlight {
namespace {

// The first three keys choose their own covered/total pair; every other key, which precedes allows
// only up to kSortMultipleCondition, falls to multiple-condition coverage.
double coverage_value(const Node& node, int sort_key) {
  const Counters& c = node.counters;
  switch (sort_key) {
    case kSortFunction: return percent(node.function_covered, node.function_total);
    case kSortBranch: return percent(c.branch_covered, c.branch_total);
    case kSortCondition: return percent(c.cd_covered, c.cd_total);
    default: return percent(c.mcc_covered, c.mcc_total);
  }
}

// A function without metrics compares as all zeros; the key's offset from kSortFirstMetric picks
// the field, and an offset past 7 gives the extended cyclomatic number.
double metric_value(const Function& function, int sort_key) {
  const FunctionMetrics m = function.metrics.value_or(FunctionMetrics{});
  switch (sort_key - kSortFirstMetric) {
    case 0: return m.unique_operators;
    case 1: return m.unique_operands;
    case 2: return m.total_operators;
    case 3: return m.total_operands;
    case 4: return m.volume;
    case 5: return m.level;
    case 6: return m.effort;
    case 7: return m.cyclomatic;
    default: return m.extended_cyclomatic;
  }
}

template <typename T>
bool in_order(const T& a, const T& b, bool ascending) {
  return ascending ? a < b : b < a;
}

}  // namespace

std::string sort_name(const Node& node) {
  if (node.kind() == NodeKind::kModule) return std::string(path::base_name(node.name));
  return node.name;
}

bool precedes(const Node& a, const Node& b, int sort_key, bool ascending) {
  if (sort_key >= kSortFunction && sort_key <= kSortMultipleCondition)
    return in_order(coverage_value(a, sort_key), coverage_value(b, sort_key), ascending);
  if (sort_key >= kSortFirstMetric && sort_key <= kSortLastMetric) {
    // Only functions have metrics; other children keep their places.
    if (a.kind() != NodeKind::kFunction || b.kind() != NodeKind::kFunction) return false;
    return in_order(metric_value(static_cast<const Function&>(a), sort_key),
                    metric_value(static_cast<const Function&>(b), sort_key), ascending);
  }
  if (sort_key == kSortAlpha) return in_order(sort_name(a), sort_name(b), ascending);
  // An unknown key, or kNoSort, never makes one child precede another.
  return false;
}

// Each child goes in front of the first placed child it precedes, so it lands after every child it
// ties with. Example, ascending values 5, 3, 5: [5], then 3 precedes 5 giving [3, 5], then the
// second 5 precedes neither and gives [3, 5, 5].
std::vector<const Node*> ordered(std::vector<const Node*> children, int sort_key, bool ascending) {
  if (sort_key == kNoSort) return children;
  std::vector<const Node*> placed;
  placed.reserve(children.size());
  for (const Node* child : children) {
    auto at = placed.begin();
    while (at != placed.end() && !precedes(*child, **at, sort_key, ascending)) ++at;
    placed.insert(at, child);
  }
  return placed;
}

}  // namespace spanlight
