// Spanlight's own JSON export of an export view (docs/json-export.md): the
// application with its summary, its modules, their functions with entry
// counts, summaries and static metrics, and each function's locations:
// decisions with their outcomes, conditions and multiple-condition rows,
// case labels, catches and statements. Field names are stable; "version"
// changes when they change meaning.
#pragma once

#include <iosfwd>

#include "export_view.h"

namespace spanlight {

constexpr int kJsonExportVersion = 1;

void write_json(const ExportView& view, std::ostream& out);

}  // namespace spanlight
