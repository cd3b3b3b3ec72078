// Cobertura XML of an export view: packages are the source directories,
// classes the source files, methods the functions; each line that holds
// probes with its hits and, when it holds branch items, its
// condition-coverage. It follows the rules of Cobertura's coverage-04 DTD.
#pragma once

#include <iosfwd>

#include "export_view.h"

namespace spanlight {

void write_cobertura(const ExportView& view, std::ostream& out);

}  // namespace spanlight
