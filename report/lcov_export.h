// The lcov tracefile of an export view: one record per source file (TN, SF,
// FN/FNDA/FNF/FNH for the functions with their entry counts, BRDA/BRF/BRH
// for every branch item with its count, DA/LF/LH for the lines that hold
// probes, end_of_record), as lcov's genhtml reads it.
#pragma once

#include <iosfwd>
#include <string>

#include "export_view.h"

namespace spanlight {

void write_lcov(const ExportView& view, std::ostream& out);

// A function's name as lcov takes it (no commas): the name before its
// parameter list, or, when `qualified`, the whole name with its commas
// turned into semicolons.
std::string lcov_function_name(const std::string& name, bool qualified);

}  // namespace spanlight
