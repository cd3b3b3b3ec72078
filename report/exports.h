// The exports that spreport writes instead of its text report when asked
// (-htmldir, -lcov, -cobertura, -json): one view of the loaded model,
// each file written whole or not at all.
#pragma once

#include <string>

#include "report_settings.h"
#include "results_model.h"

namespace spanlight {

// Writes every export `settings` asks for from `model` at `level` (already
// lowered to the data present). Returns the failures' texts, one per line;
// empty when everything was written.
std::string write_exports(const ResultsModel& model, int level, const ReportSettings& settings);

}  // namespace spanlight
