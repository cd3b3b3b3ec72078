/*
 * Prints the text report for one application tree in three steps: the summary of the measures
 * present, the title line, then the body. The body prints the application row and then walks
 * modules, or classes in object view, in sorted order; each one prints its function rows and, at
 * the line display level, its location rows. The display level decides how deep the walk goes.
 * Every row is built by row() from the name-width and truncation settings and written by emit() as
 * one line. print_body sets metrics_, and the methods it calls read it.
 */
#include "report_printer.h"

#include <cstdio>
#include <ostream>

#include "cells.h"
#include "child_order.h"
#include "coverage_figure.h"
#include "support/pathname.h"

namespace spanlight {
namespace {

// Each level of the tree is indented three columns further than its parent.
constexpr int kModuleIndent = 3;
constexpr int kFunctionIndent = 6;
constexpr int kLocationIndent = 9;
constexpr int kTableIndent = 12;

// Width of the "H" and "-" cells, and of the "T F" cell of a decision.
constexpr std::size_t kMarkWidth = 1;
constexpr std::size_t kOutcomesWidth = 3;
// The condition/decision table's columns and the multiple-condition
// table's.
constexpr std::size_t kCdLabelWidth = 9;
constexpr std::size_t kCdOutcomeWidth = 5;
constexpr std::size_t kMccWidth = 6;

// Indexed by metric column bit, so title i heads the column that add_metric_cells fills for bit i.
constexpr const char* kMetricTitles[] = {"UNQ OPRTRS", "UNQ OPRNDS", "TOT OPRTRS", "TOT OPRNDS", "  VOLUME  ",
                                         "   LEVEL ",  "   EFFORT",  "CYCLO COM",  "ECYCLO COM"};

std::string two_decimals(double value) {
  char buffer[64];
  // Rounds to two places, e.g. 66.666 becomes "66.67".
  std::snprintf(buffer, sizeof buffer, "%.02f", value);
  return buffer;
}

const char* mark(bool hit) { return hit ? "H" : "-"; }

// Rows at the statement and execution levels get no percent cell here, so those levels show no
// percentage on application, module or function rows.
bool has_percent_cell(int level) {
  return level == kFunctionLevel || level == kBranchLevel || level == kConditionLevel ||
         level == kMultipleConditionLevel;
}

// "Stmt %d:" and its kin: the label's words, the number, the suffix.
std::string numbered(const char* prefix, int number, const char* suffix = ":") {
  // numbered("Stmt ", 12) gives "Stmt 12:"; with an empty suffix, numbered("Cond", 2, "") gives
  // "Cond2".
  return prefix + std::to_string(number) + suffix;
}

}  // namespace

ReportPrinter::ReportPrinter(const ReportSettings& settings, int coverage_level, std::ostream& out, std::ostream& err)
    : settings_(settings), level_(coverage_level), out_(out), err_(err) {}

Row ReportPrinter::row(int indent, const std::string& name) const {
  return Row(indent, name, static_cast<std::size_t>(settings_.name_width), settings_.truncate_front);
}

void ReportPrinter::emit(const Row& r) { out_ << r.text() << '\n'; }

// With a null application, the summary header and the title are still printed, and the body prints
// "No results for application.".
void ReportPrinter::print(const Application* application, const std::string& title_name) {
  print_summary(application);
  print_title(application, title_name);
  print_body(application);
}

void ReportPrinter::print_summary(const Application* application) {
  out_ << "\nSummary of coverage results present: \n";
  if (application) {
    const Application& a = *application;
    const Counters& c = a.counters;
    // Each measure appears only when its data flag is set; Java applications say "Method" instead
    // of "Function".
    if (a.data_flags & kFunctionData)
      out_ << (a.is_java() ? "   Method Coverage:  " : "   Function Coverage:  ")
           << two_decimals(percent(a.function_covered, a.function_total)) << '\n';
    if (a.data_flags & kBranchData)
      out_ << "   Branch Coverage:    " << two_decimals(percent(c.branch_covered, c.branch_total)) << '\n';
    if (a.data_flags & kConditionData)
      out_ << "   C/D Coverage:       " << two_decimals(percent(c.cd_covered, c.cd_total)) << '\n';
    if (a.data_flags & kMultipleConditionData)
      out_ << "   Mult-Cd Coverage:   " << two_decimals(percent(c.mcc_covered, c.mcc_total)) << '\n';
  }
  out_ << '\n';
}

void ReportPrinter::print_title(const Application* application, const std::string& title_name) {
  const bool java = application && application->is_java();
  const char* title = nullptr;
  // Levels without a title, such as the execution level, print no title line, but the
  // uncovered-only note still appears.
  switch (level_) {
    case kFunctionLevel: title = java ? "Method Coverage results for '" : "Function Coverage results for '"; break;
    case kStatementLevel: title = "Statement Coverage results for '"; break;
    case kBranchLevel: title = "Branch Coverage results for '"; break;
    case kConditionLevel: title = "Condition/Decision Coverage results for '"; break;
    case kMultipleConditionLevel: title = "Multiple Condition Coverage results for '"; break;
    default: break;
  }
  if (title) out_ << title << title_name << "'.\n";
  if (settings_.uncovered_only) out_ << "  -- Only showing uncovered locations.\n";
}

void ReportPrinter::print_body(const Application* application) {
  if (!application) {
    out_ << "No results for application.\n";
    return;
  }
  const Application& a = *application;
  // Reset on every call. Requested metric columns are dropped, with a message on err_, when the
  // application carries no class information, so no header or metric cells follow.
  metrics_ = settings_.shown_metrics();
  if (metrics_ && !(a.data_flags & kClassInformation)) {
    err_ << "Application was not instrumented for metric info.\n";
    metrics_ = 0;
  }
  Row app_row = row(0, a.display_name());
  if (has_percent_cell(level_)) app_row.percent(figure_of(a, level_).value);
  emit(app_row);
  // At the application display level, only the application row is printed.
  if (settings_.display_level < kShowModules) return;

  std::vector<const Node*> children;
  if (settings_.object_view) {
    for (const auto& c : a.classes) children.push_back(c.get());
  } else {
    for (const auto& m : a.modules) children.push_back(m.get());
  }
  for (const Node* child : ordered(children, settings_.sort_key, settings_.ascending)) {
    std::vector<const Function*> functions;
    // The node kind decides which static_cast is valid: a module owns its functions, while a class
    // lists pointers to its methods.
    if (child->kind() == NodeKind::kModule) {
      for (const auto& f : static_cast<const Module*>(child)->functions) functions.push_back(f.get());
    } else {
      for (const Function* f : static_cast<const ClassNode*>(child)->methods) functions.push_back(f);
    }
    print_children_of(*child, functions);
  }
}

void ReportPrinter::print_children_of(const Node& parent, const std::vector<const Function*>& functions) {
  // A metric header goes above every module or class that has functions, except in uncovered-only
  // mode.
  if (!functions.empty() && metrics_ && !settings_.uncovered_only) print_metric_header();
  std::string name = parent.display_name();
  // Module names are shortened to their base name unless full path names were asked for.
  if (parent.kind() == NodeKind::kModule && !settings_.full_path_names) name = std::string(path::base_name(name));
  Row module_row = row(kModuleIndent, name);
  if (has_percent_cell(level_)) {
    const Figure f = figure_of(parent, level_);
    // At the condition and multiple-condition levels, a node with nothing to measure (total 0)
    // gets a blank cell instead of a percentage.
    const bool left_out = (level_ == kConditionLevel || level_ == kMultipleConditionLevel) && f.total == 0;
    if (!left_out) module_row.percent(f.value);
  }
  emit(module_row);
  if (settings_.display_level < kShowFunctions) return;

  // Converted to Node pointers so that the same ordering routine used for modules can sort the
  // functions.
  const std::vector<const Node*> nodes(functions.begin(), functions.end());
  for (const Node* node : ordered(nodes, settings_.sort_key, settings_.ascending)) {
    const Function& function = static_cast<const Function&>(*node);
    // A function hidden by uncovered-only also hides all of its locations.
    if (!print_function(function)) continue;
    if (settings_.display_level == kShowLines &&
        (level_ == kStatementLevel || level_ == kBranchLevel || level_ == kConditionLevel ||
         level_ == kMultipleConditionLevel))
      print_locations(function);
  }
}

void ReportPrinter::print_metric_header() {
  Row header = row(kFunctionIndent, " ");
  header.cell("", 7);
  // Bits are visited from low to high, the same order add_metric_cells uses, so each title lines
  // up with its values.
  for (unsigned bit = 0; bit < 9; bit++) {
    if (metrics_ & (1u << bit)) header.cell(kMetricTitles[bit], Row::kNumberWidth);
  }
  emit(header);
}

bool ReportPrinter::print_function(const Function& function) {
  Row r = row(kFunctionIndent, function.display_name());
  if (level_ == kFunctionLevel) {
    // At the function level, uncovered-only hides functions that were entered; the rest get an "H"
    // or "-" mark.
    if (settings_.uncovered_only && function.entered) return false;
    r.cell(mark(function.entered), kMarkWidth);
  } else if (has_percent_cell(level_)) {
    const Figure f = figure_of(function, level_);
    // At the other percentage levels, a function is hidden only when it is fully covered.
    if (settings_.uncovered_only && f.value >= 100.0) return false;
    const bool left_out = (level_ == kConditionLevel || level_ == kMultipleConditionLevel) && f.total == 0;
    if (!left_out) r.percent(f.value);
  }
  if (metrics_ && (function.data_flags & kClassInformation)) add_metric_cells(r, function);
  emit(r);
  return true;
}

void ReportPrinter::add_metric_cells(Row& r, const Function& function) const {
  // A function without metrics prints the values of a default-constructed FunctionMetrics.
  const FunctionMetrics m = function.metrics.value_or(FunctionMetrics{});
  for (unsigned bit = 0; bit < 9; bit++) {
    if (!(metrics_ & (1u << bit))) continue;
    switch (bit) {
      case 0: r.number(m.unique_operators); break;
      case 1: r.number(m.unique_operands); break;
      case 2: r.number(m.total_operators); break;
      case 3: r.number(m.total_operands); break;
      // Volume, level and effort are written as percent cells rather than number cells.
      case 4: r.percent(m.volume); break;
      case 5: r.percent(m.level); break;
      case 6: r.percent(m.effort); break;
      case 7: r.number(m.cyclomatic); break;
      default: r.number(m.extended_cyclomatic); break;
    }
  }
}

void ReportPrinter::print_locations(const Function& function) {
  // Lines are those of the file the body lies in: name it where that is
  // not the module, whole, so that the reader finds the line.
  if (!function.file.empty()) out_ << std::string(kLocationIndent, ' ') << "File: " << function.file << '\n';
  // Line nodes are shown in their stored order. Statements appear only at the statement level.
  // Cases and catches appear at the branch, condition and multiple-condition levels, the only
  // others that reach this method. A decision is shown in the form of the current level.
  for (const auto& node : function.lines) {
    switch (node->line_kind()) {
      case LineNode::Kind::kStatement:
        if (level_ == kStatementLevel) print_statement(*node);
        break;
      case LineNode::Kind::kCase:
        if (level_ != kStatementLevel) print_single(*node, "Case   ");
        break;
      case LineNode::Kind::kCatch:
        if (level_ != kStatementLevel) print_single(*node, "Catch  ");
        break;
      case LineNode::Kind::kDecision:
        if (level_ == kBranchLevel) print_branch(*node);
        if (level_ == kConditionLevel) print_condition_decision(*node);
        if (level_ == kMultipleConditionLevel) print_multiple_condition(*node);
        break;
      case LineNode::Kind::kEmpty:
        break;
    }
  }
}

void ReportPrinter::print_statement(const LineNode& node) {
  // The first entry holds the statement's hit, so every statement node needs at least one entry.
  const bool hit = node.entries[0].hit;
  if (settings_.uncovered_only && hit) return;
  emit(row(kLocationIndent, numbered("Stmt ", node.line)).cell(mark(hit), kMarkWidth));
}

void ReportPrinter::print_single(const LineNode& node, const char* label) {
  const bool hit = node.entries[0].hit;
  if (settings_.uncovered_only && hit) return;
  emit(row(kLocationIndent, numbered(label, node.line)).cell(mark(hit), kMarkWidth));
}

void ReportPrinter::print_branch(const LineNode& node) {
  // Entry 0 is the true outcome and entry 1 the false one, giving "T F", "T -", "- F" or "- -";
  // uncovered-only hides "T F".
  const bool seen_true = node.entries[0].hit;
  const bool seen_false = node.entries[1].hit;
  if (settings_.uncovered_only && seen_true && seen_false) return;
  std::string outcomes = seen_true ? "T " : "- ";
  outcomes += seen_false ? "F" : "-";
  emit(row(kLocationIndent, numbered("Branch ", node.line)).cell(outcomes, kOutcomesWidth));
}

void ReportPrinter::print_condition_decision(const LineNode& node) {
  // A decision with a zero total prints only its "Branch N:" row, with no percentage and no table.
  const Figure f = figure_of(node, kConditionLevel);
  if (settings_.uncovered_only && f.value >= 100.0) return;
  Row r = row(kLocationIndent, numbered("Branch ", node.line));
  if (f.total != 0) r.percent(f.value);
  emit(r);
  if (f.total == 0) return;
  emit(row(kTableIndent, " ").cell("", kCdLabelWidth).cell("True", kCdOutcomeWidth).cell("False", kCdOutcomeWidth));
  emit(row(kTableIndent, " ")
           .cell("--------", kCdLabelWidth)
           .cell("-----", kCdOutcomeWidth)
           .cell("-----", kCdOutcomeWidth));
  // Entries are read in true/false pairs. Pair 0 is the decision itself, labelled "Branch"; pair k
  // is labelled "Condk". For example, six entries give the rows Branch, Cond1 and Cond2. An odd
  // last entry is never shown.
  for (std::size_t i = 0; i + 1 < node.entries.size(); i += 2) {
    const bool t = node.entries[i].hit;
    const bool fl = node.entries[i + 1].hit;
    // Uncovered-only skips rows where both outcomes were seen.
    if (settings_.uncovered_only && t && fl) continue;
    const std::string label = i == 0 ? std::string("Branch") : numbered("Cond", static_cast<int>(i / 2), "");
    emit(row(kTableIndent, " ").cell(label, kCdLabelWidth).cell(mark(t), kCdOutcomeWidth).cell(mark(fl), kCdOutcomeWidth));
  }
}

void ReportPrinter::print_multiple_condition(const LineNode& node) {
  const Figure f = figure_of(node, kMultipleConditionLevel);
  if (settings_.uncovered_only && f.value >= 100.0) return;
  Row r = row(kLocationIndent, numbered("Branch ", node.line));
  if (f.total != 0) r.percent(f.value);
  emit(r);
  // Without a condition table, the decision prints only its summary row.
  if (f.total == 0 || !node.table) return;
  const std::size_t n = node.condition_count();
  Row header = row(kTableIndent, " ");
  Row rule = row(kTableIndent, " ");
  // There is one column per condition, numbered from Cond1, followed by a "| Hit" column.
  for (std::size_t c = 1; c <= n; c++) {
    header.cell(numbered("Cond", static_cast<int>(c), ""), kMccWidth);
    rule.cell("------", kMccWidth);
  }
  emit(header.cell("| Hit", kMccWidth));
  emit(rule.cell("| ---", kMccWidth));
  const ConditionTable& table = *node.table;
  // Cases are printed from last to first. table.hit runs parallel to table.cases, and each letter
  // of a case fills its own column.
  for (std::size_t i = table.cases.size(); i-- > 0;) {
    if (settings_.uncovered_only && table.hit[i]) continue;
    Row line = row(kTableIndent, " ");
    for (char letter : table.cases[i]) line.cell(std::string(1, letter), kMccWidth);
    emit(line.cell(table.hit[i] ? "|  H" : "|  -", kMccWidth));
  }
}

}  // namespace spanlight
