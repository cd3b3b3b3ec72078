// The class model as one HTML page, "Class Browser": an index of the
// classes, then per class its source link, its place in the inheritance
// graph, its data members and a table of its methods' metrics. File entries
// ("{file}...") never appear. The report reads the model and changes nothing.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

#include "metrics_model.h"

namespace spanlight {

// Bits 0 to 8 select the metric columns of the method tables: v(G), ev(G),
// Effort, Volume, Level, mu1, mu2, N1, N2.
constexpr std::uint32_t kAllMetricColumns = 0x1FF;

class HtmlClassReport {
 public:
  explicit HtmlClassReport(const MetricManager& model);

  // 0 when written; -2 (and no file) when no class appears in the report;
  // -1 when the file cannot be opened for writing.
  int write_to_file(const std::string& path, std::uint32_t columns = kAllMetricColumns) const;
  void write_to_stream(std::ostream& out, std::uint32_t columns = kAllMetricColumns) const;

  // Whether a class belongs in the report: it has a name without "{".
  static bool shown(const ClassMetrics* c);
  // The source file name with doubled backslashes made single, and its
  // "file:" link: "\" to "/", the first ":" to "|", "///" in front.
  static std::string shown_path(std::string_view file_name);
  static std::string link_of(std::string_view shown);

 private:
  void write_class(std::ostream& out, const ClassMetrics& c, std::uint32_t columns) const;

  const MetricManager& model_;
  std::map<int, const char*> headings_;
  std::map<int, int> widths_;
};

// Where `instcc -html` puts the page: next to the map, named after it with
// ".html" in place of the map's extension ("x.cwm" gives "x.html").
std::string html_report_path(const std::string& map_path);

}  // namespace spanlight
