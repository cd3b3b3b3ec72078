// The report on standard output: the summary of the measures present, the
// title, and the rows of the application, its modules (or classes), their
// functions and their locations at the chosen coverage and display levels,
// with static-metric columns when asked for.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cells.h"
#include "report_settings.h"
#include "results_tree.h"

namespace spanlight {

class ReportPrinter {
 public:
  // `coverage_level` is the level after the downgrade to the data present.
  ReportPrinter(const ReportSettings& settings, int coverage_level, std::ostream& out, std::ostream& err);

  // Summary, title (with `title_name`, the results file) and body.
  void print(const Application* application, const std::string& title_name);

  void print_summary(const Application* application);
  void print_title(const Application* application, const std::string& title_name);
  void print_body(const Application* application);

 private:
  Row row(int indent, const std::string& name) const;
  void emit(const Row& r);
  void print_children_of(const Node& parent, const std::vector<const Function*>& functions);
  void print_metric_header();
  // False when uncovered-only hides the function.
  bool print_function(const Function& function);
  void print_locations(const Function& function);
  void print_statement(const LineNode& node);
  void print_single(const LineNode& node, const char* label);
  void print_branch(const LineNode& node);
  void print_condition_decision(const LineNode& node);
  void print_multiple_condition(const LineNode& node);
  void add_metric_cells(Row& r, const Function& function) const;

  const ReportSettings& settings_;
  int level_;
  std::ostream& out_;
  std::ostream& err_;
  unsigned metrics_ = 0;  // the metric columns shown
};

}  // namespace spanlight
