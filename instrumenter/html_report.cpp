/*
 * Renders the MetricManager's classes as one HTML page. write_to_file first checks that at least
 * one class passes `shown` and only then opens the file. write_to_stream writes an index of anchor
 * links, then one section per shown class through write_class. Each section gives the source link,
 * the inheritance figures, the data member counts, links to shown parents and children, and a
 * method table whose metric columns are picked by the bits of `columns`. The constructor fills the
 * heading and width maps that those tables read by column index. Names are written into the markup
 * without escaping.
 */
#include "html_report.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace spanlight {
namespace {

constexpr int kColumnCount = 9;
constexpr int kMethodWidth = 500;

// Formats with two decimals, so 3.14159 gives "3.14". snprintf returns the full length, so a
// result that does not fit in 64 bytes is formatted again into a string of that length plus the
// terminator, and the terminator is then popped.
std::string fixed(double value) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%.2f", value);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof buffer) return buffer;
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%.2f", value);
  big.pop_back();
  return big;
}

// Column indices follow the bit order of `columns`; the default branch serves column 8.
std::string column_value(const FunctionMetrics& m, int column) {
  switch (column) {
    case 0: return std::to_string(m.cyclomatic);
    case 1: return std::to_string(m.extended_cyclomatic);
    case 2: return fixed(m.effort);
    case 3: return fixed(m.volume);
    case 4: return fixed(m.level);
    case 5: return std::to_string(m.unique_operators);
    case 6: return std::to_string(m.unique_operands);
    case 7: return std::to_string(m.total_operators);
    default: return std::to_string(m.total_operands);
  }
}

// The link target "#name" matches the NAME anchor that write_class puts before each class heading.
void index_line(std::ostream& out, const std::string& name) {
  out << "<A HREF=\"#" << name << "\">" << name << "</A><BR>\n";
}

}  // namespace

// The maps are keyed 0 to 8 in bit order; write_class reads them with `at`, which only ever sees
// indices below kColumnCount.
HtmlClassReport::HtmlClassReport(const MetricManager& model) : model_(model) {
  const char* const headings[kColumnCount] = {"v(G)", "ev(G)", "Effort", "Volume", "Level", "mu1", "mu2", "N1", "N2"};
  const int widths[kColumnCount] = {30, 30, 75, 60, 50, 30, 30, 30, 30};
  for (int i = 0; i < kColumnCount; ++i) {
    headings_[i] = headings[i];
    widths_[i] = widths[i];
  }
}

// Null pointers, unnamed classes and names containing '{' (the file entries) are all left out of
// the index, the sections and the parent and child lists.
bool HtmlClassReport::shown(const ClassMetrics* c) {
  return c && !c->name.empty() && c->name.find('{') == std::string::npos;
}

// Only the backslash right after a kept backslash is skipped: `a\\b` gives `a\b`, and three
// backslashes in a row give two.
std::string HtmlClassReport::shown_path(std::string_view file_name) {
  std::string path;
  for (std::size_t i = 0; i < file_name.size(); ++i) {
    path += file_name[i];
    if (file_name[i] == '\\' && i + 1 < file_name.size() && file_name[i + 1] == '\\') ++i;
  }
  return path;
}

// "C:\dir\x.c" gives "///C|/dir/x.c". Only the first colon is changed; any later colon is copied
// as it is.
std::string HtmlClassReport::link_of(std::string_view shown) {
  std::string link = "///";
  bool colon_done = false;
  for (char c : shown) {
    if (c == '\\') {
      link += '/';
    } else if (c == ':' && !colon_done) {
      link += '|';
      colon_done = true;
    } else {
      link += c;
    }
  }
  return link;
}

// The whole model is scanned before opening, so -2 leaves no file behind, while -1 means the path
// could not be opened for writing.
int HtmlClassReport::write_to_file(const std::string& path, std::uint32_t columns) const {
  bool any = false;
  for (const auto& [key, c] : model_.classes()) any = any || shown(c.get());
  if (!any) return -2;
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  if (!out) return -1;
  write_to_stream(out, columns);
  out.flush();
  out.close();
  return 0;
}

// Both loops walk the same map in the same order, so the index lists the classes in the order of
// their sections.
void HtmlClassReport::write_to_stream(std::ostream& out, std::uint32_t columns) const {
  out << "<HTML>\n<HEAD><TITLE>Class Browser</TITLE></HEAD>\n<BODY>\n<H1>Classes</H1>\n";
  for (const auto& [key, c] : model_.classes())
    if (shown(c.get())) index_line(out, c->name);
  out << "<HR>\n";
  for (const auto& [key, c] : model_.classes())
    if (shown(c.get())) write_class(out, *c, columns);
  out << "</BODY>\n</HTML>\n";
}

void HtmlClassReport::write_class(std::ostream& out, const ClassMetrics& c, std::uint32_t columns) const {
  out << "<A NAME=\"" << c.name << "\"></A>\n";
  const std::string path = shown_path(c.source_file);
  out << "<H2>" << c.name << "</H2>" << "Source: <A HREF=\"file:" << link_of(path) << "\""
      << " target=\"view_source\">" << path << "</A><BR>\n";
  out << "Depth: " << c.depth() << "<BR>" << "Height: " << c.height() << "<BR>"
      << "Number of children: " << c.number_of_children() << "<BR>"
      << "Public data members: " << c.public_members << "<BR>\n";
  out << "Protected data members: " << c.protected_members << "<BR>\n";
  out << "Private data members: " << c.private_members << "<BR>\n";
  // The heading is written whenever the map has entries, even if `shown` rejects all of them.
  if (!c.parents.empty()) {
    out << "<H3>Parents</H3><UL>\n";
    for (const auto& [key, parent] : c.parents)
      if (shown(parent)) index_line(out, parent->name);
    out << "</UL>\n";
  }
  if (!c.children.empty()) {
    out << "<H3>Children</H3><UL>\n";
    for (const auto& [key, child] : c.children)
      if (shown(child)) index_line(out, child->name);
    out << "</UL>\n";
  }
  if (!c.methods.empty()) {
    out << "<TABLE BORDER CELLPADDING=2>\n";
    // The Method column is always present; each metric column appears only if its bit is set, so
    // columns 0x3 gives v(G) and ev(G) only.
    out << "<TH WIDTH=" << kMethodWidth << ">Method</TH>";
    for (int i = 0; i < kColumnCount; ++i)
      if (columns & (1u << i)) out << "<TH WIDTH=" << widths_.at(i) << ">" << headings_.at(i) << "</TH>";
    for (const auto& [key, method] : c.methods) {
      out << "<TR>\n";
      out << "<TD WIDTH=" << kMethodWidth << ">" << method->name << "</TD>\n";
      for (int i = 0; i < kColumnCount; ++i)
        if (columns & (1u << i))
          out << "<TD WIDTH=" << widths_.at(i) << " ALIGN=RIGHT>" << column_value(*method, i) << "</TD>\n";
    }
    out << "</TABLE>\n";
  }
  out << "<HR>\n";
}

// replace_extension also appends when there is no extension, so "map" gives "map.html".
std::string html_report_path(const std::string& map_path) {
  std::filesystem::path path(map_path);
  path.replace_extension(".html");
  return path.string();
}

}  // namespace spanlight
