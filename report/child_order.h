// The order in which the report lists the children of the application and
// of modules and classes: stored order without a sort key, else an
// insertion sort over the stored order that keeps ties in stored order.
#pragma once

#include <vector>

#include "results_tree.h"

namespace spanlight {

// Whether `a` must be placed before `b` for the sort key and order.
bool precedes(const Node& a, const Node& b, int sort_key, bool ascending);

// `children` (in stored order) as the report lists them.
std::vector<const Node*> ordered(std::vector<const Node*> children, int sort_key, bool ascending);

// The name a node sorts by: a module's name after the last "/" or "\",
// any other node's full name.
std::string sort_name(const Node& node);

}  // namespace spanlight
