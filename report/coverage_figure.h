// A node's figure at a coverage level (the percent that the report prints
// and whether the measure has a total), and which functions and locations
// count as not fully covered at that level: the rows that `-uncov` keeps,
// which the exports mark as missed.
#pragma once

#include <cstdint>

#include "results_tree.h"

namespace spanlight {

struct Figure {
  double value;
  std::uint32_t total;
};

// The percent of the level's measure (function, branch, condition/decision,
// multiple condition); 0 of 0 at other levels.
Figure figure_of(const Node& node, int level);

// Function level: not entered; other levels: its figure below 100.
bool function_missed(const Function& function, int level);

// A case or catch not hit, a statement not executed at statement level
// (the only level that lists statements); a decision with an outcome missing
// (branch level) or its figure below 100 (condition/decision, multiple
// condition).
bool location_missed(const LineNode& node, int level);

}  // namespace spanlight
