/*
 * Builds one export view from the loaded model and hands it to each requested writer: the HTML
 * page set, then the LCOV, Cobertura and JSON files, each skipped when its setting is empty. A
 * failure does not stop later exports; the error texts are gathered one per line.
 */
#include "exports.h"

#include <algorithm>

#include "cobertura_export.h"
#include "export_files.h"
#include "export_view.h"
#include "html_pages.h"
#include "json_export.h"
#include "lcov_export.h"

namespace spanlight {
namespace {

// Stages every page in a PageDirectory and commits only if each add succeeded; the first error
// stops further pages and skips the commit.
std::string write_html(const ExportView& view, const std::string& directory) {
  PageDirectory pages(directory);
  std::string error = pages.begin();
  if (error.empty()) error = pages.add("index.html", [&](std::ostream& out) { write_html_index(view, out); });
  for (std::size_t i = 0; error.empty() && i < view.modules.size(); i++) {
    error = pages.add(module_page_name(view, i),
                      [&](std::ostream& out) { write_html_module(view, i, read_source_file, out); });
  }
  if (error.empty()) error = pages.commit();
  return error;
}

}  // namespace

std::string write_exports(const ResultsModel& model, int level, const ReportSettings& settings) {
  const Application* application = model.application();
  // With no application loaded there is nothing to export, and no error is reported.
  if (!application) return {};
  const DiskSourceLocator sources(master_map_directories(model));
  ExportView view = gather_export_view(*application, level, settings, sources);
  // The view's build time becomes the latest time stamp among all loaded maps.
  for (const auto& map : model.maps()) view.build_time = std::max(view.build_time, map->time_stamp);

  std::string errors;
  auto note = [&errors](const std::string& error) {
    if (!error.empty()) errors += error + "\n";
  };
  if (!settings.html_directory.empty()) note(write_html(view, settings.html_directory));
  if (!settings.lcov_file.empty())
    note(write_file_whole(settings.lcov_file, [&](std::ostream& out) { write_lcov(view, out); }));
  if (!settings.cobertura_file.empty())
    note(write_file_whole(settings.cobertura_file, [&](std::ostream& out) { write_cobertura(view, out); }));
  if (!settings.json_file.empty())
    note(write_file_whole(settings.json_file, [&](std::ostream& out) { write_json(view, out); }));
  return errors;
}

}  // namespace spanlight
