/*
 * Picks a node's covered and total counts for the coverage level, and decides from that figure or
 * from hit flags what counts as missed.
 */
#include "coverage_figure.h"

#include "report_settings.h"

namespace spanlight {

Figure figure_of(const Node& node, int level) {
  const Counters& c = node.counters;
  switch (level) {
    case kFunctionLevel: return {percent(node.function_covered, node.function_total), node.function_total};
    case kBranchLevel: return {percent(c.branch_covered, c.branch_total), c.branch_total};
    case kConditionLevel: return {percent(c.cd_covered, c.cd_total), c.cd_total};
    case kMultipleConditionLevel: return {percent(c.mcc_covered, c.mcc_total), c.mcc_total};
    // Levels with no case here give 0 of 0.
    default: return {0.0, 0};
  }
}

bool function_missed(const Function& function, int level) {
  // At function level the entered flag decides, not the percent.
  if (level == kFunctionLevel) return !function.entered;
  return figure_of(function, level).value < 100.0;
}

bool location_missed(const LineNode& node, int level) {
  switch (node.line_kind()) {
    case LineNode::Kind::kEmpty: return false;
    case LineNode::Kind::kStatement: return level == kStatementLevel && !node.entries[0].hit;
    case LineNode::Kind::kCase:
    case LineNode::Kind::kCatch: return !node.entries[0].hit;
    case LineNode::Kind::kDecision:
      if (level == kConditionLevel || level == kMultipleConditionLevel) return figure_of(node, level).value < 100.0;
      // At the other levels, a decision counts as missed when either of its first two entries is
      // unhit.
      return !node.entries[0].hit || !node.entries[1].hit;
  }
  return false;
}

}  // namespace spanlight
