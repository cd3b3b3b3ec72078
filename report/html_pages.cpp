/*
 * Renders an export view as static HTML. The index page lists the application and each module with
 * their measure tallies, optional summed metrics and a link to the first missed line. Each module
 * page holds a function table and its annotated source. Headers and cells are both built from the
 * kMeasureColumns table, so they always line up, and line_anchor and module_page_name give the
 * link targets shared across pages. Source text comes through a caller-supplied reader, so a page
 * is still written when its file cannot be read.
 */
#include "html_pages.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "support/pathname.h"

namespace spanlight {
namespace {

// One inline style sheet is embedded in every page head; it targets the class names the writers
// below emit (good/fair/poor, covered/missed/unreached, o/y/x, rowhit/rowmiss).
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1em 2em;color:#222}"
    "h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.5em}"
    "table{border-collapse:collapse}"
    "table.list td,table.list th{border:1px solid #ccc;padding:2px 8px;text-align:right}"
    "table.list td.name,table.list th.name{text-align:left;white-space:nowrap}"
    "table.list th{background:#eee}"
    ".good{background:#cfc}.fair{background:#ffd}.poor{background:#fcc}"
    "table.src{font-family:monospace;font-size:13px;width:100%}"
    "table.src td{padding:0 6px;vertical-align:top;white-space:pre}"
    "table.src td.s{tab-size:8;-moz-tab-size:8;width:100%}"
    "table.src td.n{text-align:right;color:#888}table.src td.n a{color:inherit}"
    "table.src td.c{text-align:right;color:#555}"
    "tr.covered td.n,tr.covered td.c{background:#dfd}"
    "table.src tr.missed td{background:#fdd}tr.missed td.n{font-weight:bold}"
    "tr.unreached td.n,tr.unreached td.c{background:#eee}table.list tr.missed td.name{font-weight:bold}"
    "span.o{display:inline-block;min-width:1.1em;text-align:center;margin-right:2px;border-radius:3px}"
    "span.y{background:#8d8}span.x{background:#e66;color:#fff}"
    "details{margin:2px 0 6px 4em;font-family:sans-serif;font-size:12px}"
    "table.cond td,table.cond th{border:1px solid #ccc;padding:0 6px;text-align:center}"
    "tr.rowmiss td{background:#fdd}tr.rowhit td{background:#dfd}";

// Uses fixed two-place formatting through snprintf; e.g. 87.5 becomes "87.50".
std::string two_decimals(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// A percentage of at least 90 grades as good, at least 60 as fair, and anything lower as poor;
// e.g. p of 75.0 is fair.
const char* grade(const Tally& t) {
  const double p = percent(t.covered, t.total);
  return p >= 90.0 ? "good" : p >= 60.0 ? "fair" : "poor";
}

// A measure cell: percent and (covered/total).
void tally_cell(const Tally& t, std::ostream& out) {
  out << "<td class=\"" << grade(t) << "\">" << two_decimals(percent(t.covered, t.total)) << "% (" << t.covered
      << '/' << t.total << ")</td>";
}

// One measure column: its title, plus member pointers that select the tally from a Summary and the
// on/off flag from Measures.
struct MeasureColumn {
  const char* title;
  Tally Summary::*tally;
  bool Measures::*shown;
};

// The order here fixes the column order of every table; headers and cells both walk this array and
// skip the same switched-off measures.
constexpr MeasureColumn kMeasureColumns[] = {
    {"Function", &Summary::function, &Measures::function},
    {"Branch", &Summary::branch, &Measures::branch},
    {"Condition/Decision", &Summary::condition, &Measures::condition},
    {"Multiple Condition", &Summary::multiple, &Measures::multiple},
};

void measure_headers(const ExportView& view, std::ostream& out) {
  for (const MeasureColumn& c : kMeasureColumns) {
    if (!(view.measures.*c.shown)) continue;
    // Java applications title the function column "Method"; that column is recognised by its tally
    // member pointer.
    const char* title = c.tally == &Summary::function && view.application->is_java() ? "Method" : c.title;
    out << "<th>" << title << "</th>";
  }
}

void measure_cells(const ExportView& view, const Summary& summary, std::ostream& out) {
  for (const MeasureColumn& c : kMeasureColumns) {
    if (view.measures.*c.shown) tally_cell(summary.*c.tally, out);
  }
}

// Integer fields are truncated through a cast, and the others get two decimals; e.g. 12.9 prints
// as 12 or as 12.90.
std::string metric_text(const MetricField& field, double value) {
  return field.integer ? std::to_string(static_cast<std::uint64_t>(value)) : two_decimals(value);
}

// A level is a ratio: it does not add up over a module's functions.
bool sums_up(const MetricField& field) { return std::string(field.key) != "level"; }

// Opens a page with the escaped title and the inline style; page_foot closes it, and each page
// writer calls both.
void page_head(const std::string& title, std::ostream& out) {
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" << markup_escape(title)
      << "</title><style>" << kStyle << "</style></head><body>\n";
}

void page_foot(std::ostream& out) { out << "</body></html>\n"; }

// Unknown levels fall back to the plain title "Coverage".
std::string level_title(int level) {
  switch (level) {
    case kFunctionLevel: return "Function Coverage";
    case kStatementLevel: return "Statement Coverage";
    case kBranchLevel: return "Branch Coverage";
    case kConditionLevel: return "Condition/Decision Coverage";
    case kMultipleConditionLevel: return "Multiple Condition Coverage";
    default: return "Coverage";
  }
}

// Marks an outcome with class y when hit and x when not, around the given label.
void outcome_mark(const char* letter, bool hit, std::ostream& out) {
  out << "<span class=\"o " << (hit ? 'y' : 'x') << "\">" << letter << "</span>";
}

// The probes of one line, as marks.
void annotation(const ExportView& view, const LineView& line, std::ostream& out) {
  // A function's entry line first gets an entry mark whose tooltip shows the entry count.
  if (line.entry_of) {
    const Function& f = *line.entry_of->function;
    out << "<span title=\"entered " << f.entry_count << " times\">";
    outcome_mark(f.entered ? "entry" : "no entry", f.entered, out);
    out << "</span>";
  }
  for (const LocationView* location : line.locations) {
    const LineNode& node = *location->node;
    const auto& e = node.entries;
    switch (node.line_kind()) {
      // Entries 0 and 1 are the decision's true and false outcomes. From entry 2 on, each pair is
      // one condition's true and false, numbered i/2, so entries 2 and 3 become c1.
      case LineNode::Kind::kDecision:
        out << "<span title=\"true " << e[0].count << ", false " << e[1].count << "\">";
        outcome_mark("T", e[0].hit, out);
        outcome_mark("F", e[1].hit, out);
        out << "</span>";
        if (view.measures.condition) {
          for (std::size_t i = 2; i + 1 < e.size(); i += 2) {
            out << "<span title=\"condition " << i / 2 << ": true " << e[i].count << ", false " << e[i + 1].count
                << "\">c" << i / 2;
            outcome_mark("T", e[i].hit, out);
            outcome_mark("F", e[i + 1].hit, out);
            out << "</span>";
          }
        }
        break;
      case LineNode::Kind::kCase:
        out << "<span title=\"taken " << e[0].count << " times\">";
        outcome_mark("case", e[0].hit, out);
        out << "</span>";
        break;
      case LineNode::Kind::kCatch:
        out << "<span title=\"caught " << e[0].count << " times\">";
        outcome_mark("catch", e[0].hit, out);
        out << "</span>";
        break;
      case LineNode::Kind::kStatement:
        out << "<span title=\"executed " << e[0].count << " times\">";
        outcome_mark("S", e[0].hit, out);
        out << "</span>";
        break;
      case LineNode::Kind::kEmpty:
        break;
    }
  }
}

// Gives H for a hit cell and - otherwise, as in the condition tables.
const char* hit_mark(bool hit) { return hit ? "H" : "-"; }

// The condition/decision table and the multiple-condition truth table of
// the decisions on a line, as the line report prints them.
void condition_tables(const ExportView& view, const LineView& line, std::ostream& out) {
  for (const LocationView* location : line.locations) {
    const LineNode& node = *location->node;
    // Only decisions with at least one condition get tables.
    if (node.line_kind() != LineNode::Kind::kDecision || node.condition_count() == 0) continue;
    const bool cd = view.measures.condition;
    // The truth table needs the multiple measure switched on and a table with at least one case.
    const bool mcc = view.measures.multiple && node.table && !node.table->cases.empty();
    if (!cd && !mcc) continue;
    // The details block is collapsed by default and opened when the location is missed.
    out << "<details" << (location->missed ? " open" : "") << "><summary>Conditions - line " << node.line
        << "</summary>";
    if (cd) {
      out << "<table class=\"cond cd\"><tr><th></th><th>True</th><th>False</th></tr>";
      // Row 0 is the decision itself (Branch), followed by one row per condition pair; a row
      // counts as hit only when both of its outcomes were hit.
      for (std::size_t i = 0; i + 1 < node.entries.size(); i += 2) {
        const bool both = node.entries[i].hit && node.entries[i + 1].hit;
        out << "<tr class=\"" << (both ? "rowhit" : "rowmiss") << "\"><td>"
            << (i == 0 ? std::string("Branch") : "Cond" + std::to_string(i / 2)) << "</td><td>"
            << hit_mark(node.entries[i].hit) << "</td><td>" << hit_mark(node.entries[i + 1].hit) << "</td></tr>";
      }
      out << "</table>";
    }
    if (mcc) {
      const ConditionTable& table = *node.table;
      out << "<table class=\"cond mcc\"><tr>";
      for (std::size_t c = 1; c <= node.condition_count(); c++) out << "<th>Cond" << c << "</th>";
      out << "<th>Hit</th></tr>";
      // Rows are printed from the last case back to the first.
      for (std::size_t r = table.cases.size(); r-- > 0;) {
        out << "<tr class=\"" << (table.hit[r] ? "rowhit" : "rowmiss") << "\">";
        for (char letter : table.cases[r]) out << "<td>" << letter << "</td>";
        out << "<td>" << hit_mark(table.hit[r]) << "</td></tr>";
      }
      out << "</table>";
    }
    out << "</details>";
  }
}

// Splits on newlines and drops one trailing carriage return per line. A final newline adds no
// empty line, and empty text gives no lines; e.g. "a\r\nb\n" gives "a" and "b".
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.emplace_back(text, start, stop - start);
    start = end + 1;
  }
  return lines;
}

void annotated_file(const ExportView& view, const FileView& file, int file_index, const SourceReader& read_source,
                    std::ostream& out) {
  out << "<h2>" << markup_escape(file.name) << "</h2>\n";
  std::optional<std::string> text;
  // An empty path skips reading and is handled like an unreadable source.
  if (!file.path.empty()) text = read_source(file.path);
  std::vector<std::string> source;
  if (text) source = split_lines(*text);
  else out << "<p>Source file not found: only the lines that hold probes are shown.</p>\n";

  // Missed line numbers are collected in the order file.lines yields them; next_missed only ever
  // moves forward through this list.
  std::vector<int> missed;
  for (const auto& [number, line] : file.lines) {
    if (line.missed) missed.push_back(number);
  }
  std::size_t next_missed = 0;
  const int last = std::max(static_cast<int>(source.size()), file.lines.empty() ? 0 : file.lines.rbegin()->first);
  out << "<table class=\"src\">\n";
  for (int number = 1; number <= last; number++) {
    const auto it = file.lines.find(number);
    const LineView* line = it == file.lines.end() ? nullptr : &it->second;
    // Without source text, only probed lines get a row.
    if (!line && !text) continue;
    const std::string anchor = line_anchor(file_index, number);
    out << "<tr id=\"" << anchor << '"';
    if (line) {
      // Missed takes precedence; a probed line with a zero count that is not missed is unreached,
      // and any other probed line is covered.
      const char* state = line->missed ? "missed" : line->count == 0 ? "unreached" : "covered";
      out << " class=\"" << state << "\" data-line=\"" << number << '"';
    }
    out << "><td class=\"n\">";
    if (line && line->missed) {
      // Each missed line leads to the next one; the last back to the top.
      while (next_missed < missed.size() && missed[next_missed] <= number) ++next_missed;
      const std::string target =
          next_missed < missed.size() ? line_anchor(file_index, missed[next_missed]) : std::string("top");
      out << "<a href=\"#" << target << "\" title=\"next missed line\">" << number << "</a>";
    } else {
      out << number;
    }
    out << "</td><td class=\"c\">";
    if (line) out << line->count;
    out << "</td><td class=\"a\">";
    if (line) annotation(view, *line, out);
    out << "</td><td class=\"s\">";
    // Line numbers past the end of the source, such as probes beyond it, show no text.
    if (static_cast<std::size_t>(number) <= source.size()) out << markup_escape(source[number - 1]);
    // Condition tables sit inside the source cell, beneath the line's text.
    if (line) condition_tables(view, *line, out);
    out << "</td></tr>\n";
  }
  out << "</table>\n";
}

std::string module_label(const Module& module) { return module.display_name(); }

}  // namespace

// Binary mode keeps carriage returns, which split_lines later removes.
std::optional<std::string> read_source_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Takes the module's base name and turns every character other than a letter, digit, dot,
// underscore or hyphen into _. The 1-based index prefix keeps equal base names on distinct pages;
// e.g. index 0 and "a b.c" give "m1-a_b.c.html".
std::string module_page_name(const ExportView& view, std::size_t index) {
  std::string base(path::base_name(view.modules[index].module->name));
  for (char& c : base) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    if (!plain) c = '_';
  }
  return "m" + std::to_string(index + 1) + "-" + base + ".html";
}

std::string line_anchor(int file, int line) {
  return (file == 0 ? std::string("L") : "F" + std::to_string(file) + "L") + std::to_string(line);
}

void write_html_index(const ExportView& view, std::ostream& out) {
  const Application& a = *view.application;
  page_head(level_title(view.level) + " - " + a.display_name(), out);
  out << "<h1 id=\"top\">" << markup_escape(level_title(view.level)) << " results for '"
      << markup_escape(a.display_name()) << "'</h1>\n";
  if (view.uncovered_only) out << "<p>Only showing uncovered locations.</p>\n";
  out << "<table class=\"list\"><tr><th class=\"name\">Application</th>";
  measure_headers(view, out);
  out << "</tr>\n<tr><td class=\"name\">" << markup_escape(a.display_name()) << "</td>";
  measure_cells(view, view.summary, out);
  out << "</tr></table>\n";

  out << "<h2>Modules</h2>\n<table class=\"list\" id=\"modules\"><tr><th class=\"name\">Module</th>";
  measure_headers(view, out);
  // Only metric fields that add up across functions get a column here, so the level field is left
  // out.
  if (view.metrics) {
    for (const MetricField& field : kMetricFields) {
      if (sums_up(field)) out << "<th>" << field.title << "</th>";
    }
  }
  out << "<th>First missed</th></tr>\n";
  for (std::size_t i = 0; i < view.modules.size(); i++) {
    const ModuleView& m = view.modules[i];
    const std::string page = module_page_name(view, i);
    out << "<tr><td class=\"name\"><a href=\"" << page << "\">" << markup_escape(module_label(*m.module))
        << "</a></td>";
    measure_cells(view, m.summary, out);
    if (view.metrics) {
      for (const MetricField& field : kMetricFields) {
        if (!sums_up(field)) continue;
        // A module's metric is the sum over its functions that carry metrics; functions without
        // metrics add nothing.
        double sum = 0;
        for (const FunctionView& f : m.functions) {
          if (f.function->metrics) sum += field.value(*f.function->metrics);
        }
        out << "<td>" << metric_text(field, sum) << "</td>";
      }
    }
    out << "<td>";
    // A negative first_missed_file means the module has no missed line, and the cell stays empty.
    if (m.first_missed_file >= 0) {
      out << "<a class=\"first-missed\" href=\"" << page << '#' << line_anchor(m.first_missed_file, m.first_missed_line)
          << "\">line " << m.first_missed_line << "</a>";
    }
    out << "</td></tr>\n";
  }
  out << "</table>\n";
  page_foot(out);
}

void write_html_module(const ExportView& view, std::size_t index, const SourceReader& read_source,
                       std::ostream& out) {
  const ModuleView& m = view.modules[index];
  page_head(module_label(*m.module), out);
  // This top anchor is where the last missed line's link leads.
  out << "<p id=\"top\"><a href=\"index.html\">Index</a></p>\n<h1>" << markup_escape(module_label(*m.module))
      << "</h1>\n";
  out << "<table class=\"list\"><tr><th class=\"name\">Name</th>";
  measure_headers(view, out);
  out << "<th>Entered</th>";
  if (view.metrics) {
    for (const MetricField& field : kMetricFields) out << "<th>" << field.title << "</th>";
  }
  out << "</tr>\n<tr><td class=\"name\">" << markup_escape(module_label(*m.module)) << "</td>";
  measure_cells(view, m.summary, out);
  out << "<td></td>";
  // The module row leaves every metric column blank with one spanning cell.
  if (view.metrics) out << "<td colspan=\"9\"></td>";
  out << "</tr>\n";
  for (const FunctionView& f : m.functions) {
    // Links the function to the last module file whose name equals its file, and falls back to
    // file 0 when none matches.
    int file_index = 0;
    for (std::size_t k = 0; k < m.files.size(); k++) {
      if (m.files[k].name == f.file) file_index = static_cast<int>(k);
    }
    out << "<tr" << (f.missed ? " class=\"missed\"" : "") << "><td class=\"name\"><a href=\"#"
        << line_anchor(file_index, f.function->line) << "\">" << markup_escape(f.function->display_name())
        << "</a></td>";
    measure_cells(view, Summary::of(*f.function), out);
    out << "<td>" << f.function->entry_count << "</td>";
    if (view.metrics) {
      for (const MetricField& field : kMetricFields) {
        out << "<td>";
        if (f.function->metrics) out << metric_text(field, field.value(*f.function->metrics));
        out << "</td>";
      }
    }
    out << "</tr>\n";
  }
  out << "</table>\n";
  for (std::size_t k = 0; k < m.files.size(); k++) {
    const FileView& file = m.files[k];
    // The first file is always shown; later files are shown only when they hold functions.
    if (k > 0 && file.functions.empty()) continue;
    annotated_file(view, file, static_cast<int>(k), read_source, out);
  }
  page_foot(out);
}

}  // namespace spanlight
