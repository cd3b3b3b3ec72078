// The document as the page sees it: JSON views of the results model for
// the tree (module or class view, sorted as the report sorts), the
// annotated source of a module and the condition tables of a decision.
// Percentages and metric values are formatted here, once, as the report
// formats them, so that the window shows what spreport prints.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document.h"

namespace spanlight::browser {

struct TreeRequest {
  bool classes = false;    // the class view instead of the module view
  int sort_key = 0;        // the report's sort keys: 0 stored order, 1..4 coverage, 5..13 metrics, 14 name
  bool ascending = false;
  bool with_lines = false; // every function's line rows too (printing)
};

// The application row with its modules (or classes) and their functions;
// line rows only with `with_lines`. Measures the results carry are listed
// in "measures".
nlohmann::json tree_view(const Document& document, const TreeRequest& request);

// The line rows of one function (module and function number), with the
// condition tables of its decisions when asked (printing).
nlohmann::json line_rows(const Document& document, int module, int function, bool with_tables = false);

// Whether a line node has an outcome (decision, condition, case, catch,
// statement) not hit.
bool has_missed(const LineNode& node);

// The annotations of a module's source: per line the locations with their
// hit states, and the lines that hold missed outcomes. `text` is the file's
// lines.
nlohmann::json source_view(const Document& document, int module, const std::string& shown_path,
                           const std::vector<std::string>& text);

// The "Conditions - " window of a decision: the condition/decision table
// and the multiple-condition truth table, its cases last to first as the
// report lists them. Null when the place names no decision.
nlohmann::json condition_view(const Document& document, int module, int function, int line);

}  // namespace spanlight::browser
