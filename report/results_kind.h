// Telling what kind of results a file holds, from its name and its first
// bytes: binary coverage results, Java coverage results (text), a master
// map, or the results of another analysis product (kinds S, P, E and I),
// which share the loader's dispatch but which spreport does not report.
#pragma once

#include <string>

namespace spanlight {

enum class ResultsKind {
  kUnknown,
  kBinaryCoverage,
  kJavaCoverage,
  kMasterMap,
  kOtherS,
  kOtherP,
  kOtherE,
  kOtherI,
};

// The kind of the file `path` (opened to look at its first bytes when the
// name does not tell).
ResultsKind results_kind(const std::string& path);

// The kind by the file's first bytes alone.
ResultsKind results_kind_of_content(const std::string& path);

bool is_results_kind(ResultsKind kind);
bool is_other_analysis(ResultsKind kind);

}  // namespace spanlight
