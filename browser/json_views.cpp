/*
 * Turns a Document's results model into the JSON the page renders. tree_view builds the
 * application row with its modules or classes and their function rows, each list sorted by the
 * request's key. Line rows come from line_rows, and decision rows can carry the condition tables
 * that decision_tables builds. source_view gathers per-line annotations for one module's text, and
 * condition_view gives the tables of a single decision. Functions, lines and decisions are
 * addressed by (module, function, line) indexes into the stored order, and the document's place_of
 * supplies the first two for a function. Numbers are formatted to text here, with two decimals for
 * percentages and real metrics.
 */
#include "json_views.h"

#include <cstdio>

#include "child_order.h"
#include "support/pathname.h"

namespace spanlight::browser {
namespace {

using nlohmann::json;

// Rounds to two places with printf formatting, e.g. 66.666 becomes "66.67".
std::string two_decimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// [percent text, covered, total]
json score(std::uint32_t covered, std::uint32_t total) {
  return json::array({two_decimals(percent(covered, total)), covered, total});
}

// The measures the results carry, in column order: "fc", "bc", "cd", "mcc".
std::vector<std::string> measures_of(const Application& application) {
  // The column order comes from the order of these checks, not from the flag values.
  std::vector<std::string> measures;
  const unsigned flags = application.data_flags;
  if (flags & kFunctionData) measures.push_back("fc");
  if (flags & kBranchData) measures.push_back("bc");
  if (flags & kConditionData) measures.push_back("cd");
  if (flags & kMultipleConditionData) measures.push_back("mcc");
  return measures;
}

// Lines pass false because line nodes carry no function counts, so their rows have no "fc" cell.
json scores(const Node& node, bool with_function) {
  const Counters& c = node.counters;
  json cells = json::object();
  if (with_function) cells["fc"] = score(node.function_covered, node.function_total);
  cells["bc"] = score(c.branch_covered, c.branch_total);
  cells["cd"] = score(c.cd_covered, c.cd_total);
  cells["mcc"] = score(c.mcc_covered, c.mcc_total);
  return cells;
}

// The nine metric columns in the window's order.
json metric_cells(const FunctionMetrics& m) {
  return json::array({std::to_string(m.unique_operators), std::to_string(m.unique_operands),
                      std::to_string(m.total_operators), std::to_string(m.total_operands), two_decimals(m.volume),
                      two_decimals(m.level), two_decimals(m.effort), std::to_string(m.cyclomatic),
                      std::to_string(m.extended_cyclomatic)});
}

const char* line_label(const LineNode& node) {
  switch (node.line_kind()) {
    case LineNode::Kind::kStatement: return "Stmt";
    case LineNode::Kind::kCase: return "Case";
    case LineNode::Kind::kCatch: return "Catch";
    case LineNode::Kind::kDecision: return "Branch";
    default: return "Line";
  }
}

std::string location_name(const LineNode& node) { return std::string(line_label(node)) + " " + std::to_string(node.line); }

json decision_tables(const LineNode& node);

// "l" is the line's index within its function; together with the function's m and f it addresses
// the line for the conditions request.
json line_row(const LineNode& node, std::size_t index, bool with_tables) {
  json row{{"kind", "line"},
              {"name", location_name(node)},
              {"line", node.line},
              {"l", index},
              {"cov", scores(node, false)},
              {"missed", has_missed(node)},
              {"conditions", node.line_kind() == LineNode::Kind::kDecision}};
  // Condition tables are attached only to decisions, and only when asked, for printing.
  if (with_tables && node.line_kind() == LineNode::Kind::kDecision) row["tables"] = decision_tables(node);
  return row;
}

json function_row(const Document& document, const Function& function, bool with_lines) {
  // A function missing from the index gets -1, -1, and line_rows then returns an empty array for
  // it.
  const auto [m, f] = document.place_of(&function);
  json row{{"kind", "function"}, {"name", function.display_name()}, {"line", function.line},
           {"m", m},          {"f", f},                            {"cov", scores(function, true)},
           {"entered", function.entered},
           {"lines", function.lines.size()}};
  if (function.metrics) row["met"] = metric_cells(*function.metrics);
  if (with_lines) row["children"] = line_rows(document, m, f, true);
  return row;
}

std::vector<const Node*> nodes_of(const std::vector<Function*>& functions) {
  return {functions.begin(), functions.end()};
}

// Copies the raw pointers out of an owning vector so modules and classes can go through the same
// ordering call as plain function lists.
template <typename Owned>
std::vector<const Node*> nodes_of(const std::vector<std::unique_ptr<Owned>>& owned) {
  std::vector<const Node*> nodes;
  nodes.reserve(owned.size());
  for (const auto& node : owned) nodes.push_back(node.get());
  return nodes;
}

json function_rows(const Document& document, const std::vector<const Node*>& functions, const TreeRequest& request) {
  json rows = json::array();
  for (const Node* node : ordered(functions, request.sort_key, request.ascending))
    rows.push_back(function_row(document, static_cast<const Function&>(*node), request.with_lines));
  return rows;
}

}  // namespace

bool has_missed(const LineNode& node) {
  // A line counts as missed as soon as any single entry was not hit; a line with no entries is
  // never missed.
  for (const HitEntry& entry : node.entries)
    if (!entry.hit) return true;
  return false;
}

json tree_view(const Document& document, const TreeRequest& request) {
  const Application& application = document.application();
  json children = json::array();
  if (request.classes) {
    for (const Node* node : ordered(nodes_of(application.classes), request.sort_key, request.ascending)) {
      const auto& c = static_cast<const ClassNode&>(*node);
      children.push_back(json{{"kind", "class"},
                              {"name", c.display_name()},
                              {"path", c.file_name},
                              {"cov", scores(c, true)},
                              {"children", function_rows(document, nodes_of(c.methods), request)}});
    }
  } else {
    const auto& modules = application.modules;
    for (const Node* node : ordered(nodes_of(modules), request.sort_key, request.ascending)) {
      const auto& module = static_cast<const Module&>(*node);
      // The sorted list loses the stored positions, so the module's index is found again by a
      // linear search; "m" must be the stored index, which line_rows and source_view expect.
      int index = 0;
      while (modules[index].get() != &module) ++index;
      children.push_back(json{{"kind", "module"},
                              {"name", module.display_name()},
                              {"base", std::string(path::base_name(module.display_name()))},
                              {"m", index},
                              {"cov", scores(module, true)},
                              {"children", function_rows(document, nodes_of(module.functions), request)}});
    }
  }
  return json{{"kind", "application"},
              {"name", application.display_name()},
              {"java", application.is_java()},
              {"measures", measures_of(application)},
              {"metrics", (application.data_flags & kClassInformation) != 0},
              {"cov", scores(application, true)},
              {"children", std::move(children)}};
}

json line_rows(const Document& document, int module, int function, bool with_tables) {
  json rows = json::array();
  const auto& modules = document.application().modules;
  // Out-of-range indexes give an empty array rather than an error.
  if (module < 0 || static_cast<std::size_t>(module) >= modules.size()) return rows;
  const auto& functions = modules[module]->functions;
  if (function < 0 || static_cast<std::size_t>(function) >= functions.size()) return rows;
  const auto& lines = functions[function]->lines;
  for (std::size_t l = 0; l < lines.size(); l++) rows.push_back(line_row(*lines[l], l, with_tables));
  return rows;
}

json source_view(const Document& document, int module_index, const std::string& shown_path,
                 const std::vector<std::string>& text) {
  // The index is not range-checked here beyond at(); the server checks it before calling.
  const Module& module = *document.application().modules.at(module_index);
  json notes = json::object();
  // An ordered map, so the missed lines come out ascending and each appears once however many
  // outcomes it misses.
  std::map<int, bool> missed;
  auto note = [&](int line, json annotation) {
    // A combination of conditions not seen is no missed outcome.
    if (!annotation["hit"].get<bool>() && annotation["type"] != "mcc") missed[line] = true;
    notes[std::to_string(line)].push_back(std::move(annotation));
  };
  for (std::size_t f = 0; f < module.functions.size(); f++) {
    const Function& function = *module.functions[f];
    // Functions whose code lies in another file are skipped, since their line numbers do not
    // belong to this text. An empty file name counts as this module.
    if (!function.file_name.empty() && function.file_name != module.name) continue;
    // An entry note is added only for functions that count toward function coverage.
    if (function.function_total > 0)
      note(function.line, json{{"type", "function"}, {"text", "Function entry: " + function.display_name()},
                               {"hit", function.entered}});
    for (std::size_t l = 0; l < function.lines.size(); l++) {
      const LineNode& node = *function.lines[l];
      // [module, function, line index] lets the page ask for this decision's condition view.
      const json at = json::array({module_index, f, l});
      switch (node.line_kind()) {
        case LineNode::Kind::kStatement:
          note(node.line, json{{"type", "statement"}, {"text", "Statement"}, {"hit", node.entries[0].hit}});
          break;
        case LineNode::Kind::kCase:
          note(node.line, json{{"type", "branch"}, {"text", "Case label"}, {"hit", node.entries[0].hit}});
          break;
        case LineNode::Kind::kCatch:
          note(node.line, json{{"type", "branch"}, {"text", "Exception catch"}, {"hit", node.entries[0].hit}});
          break;
        case LineNode::Kind::kDecision: {
          // Decision entries hold the decision outcome first (true at 0, false at 1), then a pair
          // per condition: condition c's true at 2 + 2c and false at 3 + 2c, so Cond2 uses entries
          // 4 and 5.
          note(node.line, json{{"type", "branch"}, {"text", "Decision True"}, {"hit", node.entries[0].hit}, {"at", at}});
          note(node.line, json{{"type", "branch"}, {"text", "Decision False"}, {"hit", node.entries[1].hit}, {"at", at}});
          for (std::size_t c = 0; c < node.condition_count(); c++) {
            const std::string name = "Cond" + std::to_string(c + 1);
            note(node.line, json{{"type", "cd"}, {"text", name + " True"}, {"hit", node.entries[2 + 2 * c].hit}, {"at", at}});
            note(node.line, json{{"type", "cd"}, {"text", name + " False"}, {"hit", node.entries[3 + 2 * c].hit}, {"at", at}});
          }
          if (node.table) {
            // Walks the cases from last to first; for three cases k takes 2, 1, 0, the order the
            // report lists them in.
            for (std::size_t k = node.table->cases.size(); k-- > 0;)
              note(node.line, json{{"type", "mcc"}, {"text", "Combination " + node.table->cases[k]},
                                   {"hit", static_cast<bool>(node.table->hit[k])}, {"at", at}});
          }
          break;
        }
        default:
          break;
      }
    }
  }
  json missed_lines = json::array();
  for (const auto& [line, unused] : missed) missed_lines.push_back(line);
  return json{{"file", shown_path}, {"module", module.display_name()}, {"text", text},
              {"notes", std::move(notes)}, {"missed", std::move(missed_lines)}};
}

// Returns JSON null when any index is out of range or the line is not a decision; the server turns
// that null into an error.
json condition_view(const Document& document, int module, int function, int line) {
  const auto& modules = document.application().modules;
  if (module < 0 || static_cast<std::size_t>(module) >= modules.size()) return nullptr;
  const auto& functions = modules[module]->functions;
  if (function < 0 || static_cast<std::size_t>(function) >= functions.size()) return nullptr;
  const auto& lines = functions[function]->lines;
  if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) return nullptr;
  const LineNode& node = *lines[line];
  if (node.line_kind() != LineNode::Kind::kDecision) return nullptr;
  json view = decision_tables(node);
  view["function"] = functions[function]->display_name();
  return view;
}

namespace {

// Builds the condition/decision rows from the same entry layout as source_view, and the truth
// table cases in reverse, with both scores taken from the node's counters.
json decision_tables(const LineNode& node) {
  json cd = json::array();
  cd.push_back(json{{"name", "Branch"}, {"t", node.entries[0].hit}, {"f", node.entries[1].hit}});
  for (std::size_t c = 0; c < node.condition_count(); c++)
    cd.push_back(json{{"name", "Cond" + std::to_string(c + 1)},
                      {"t", node.entries[2 + 2 * c].hit},
                      {"f", node.entries[3 + 2 * c].hit}});
  json cases = json::array();
  if (node.table) {
    for (std::size_t k = node.table->cases.size(); k-- > 0;)
      cases.push_back(json{{"letters", node.table->cases[k]}, {"hit", static_cast<bool>(node.table->hit[k])}});
  }
  return json{{"title", "Conditions - " + location_name(node)},
              {"conditions", node.condition_count()},
              {"cd", std::move(cd)},
              {"cd_score", score(node.counters.cd_covered, node.counters.cd_total)},
              {"mcc", std::move(cases)},
              {"mcc_score", score(node.counters.mcc_covered, node.counters.mcc_total)}};
}

}  // namespace

}  // namespace spanlight::browser
