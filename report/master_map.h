// Loading a master map (.mmp) into the results model: the header with its
// time stamp, the module lines with their location counts, and the module
// maps, embedded after separator lines (version 4) or read from the paths
// that the module lines name (version 3). Each load appends one master map
// entry; a time stamp already loaded is not loaded again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "results_model.h"

namespace spanlight {

// LoadNewRes results.
enum MasterMapLoad : int {
  kMapLoaded = 0,
  kMapMissing = 2,         // the file is missing or unreadable
  kMapUndetermined = 3,    // no master map could be determined
  kMapNoModule = 4,        // no module map of it could be loaded
  kMapBadHeader = 5,       // no usable time stamp
  kMapAlreadyLoaded = 6,   // an entry with this time stamp exists
};

// The master map kinds of the header's first word.
enum class MasterMapKind { kCoverage, kOtherS, kOtherP, kOtherE, kOtherI };

struct MasterMapHeader {
  MasterMapKind kind = MasterMapKind::kCoverage;
  int version = 0;
  std::int64_t time_stamp = 0;
};

constexpr std::int64_t kNoTimeStamp = 2147483647;

// "MMPCovRes 0 4 <time stamp>"; with three words the time stamp is
// kNoTimeStamp. Nothing when the line does not parse.
std::optional<MasterMapHeader> parse_master_map_header(std::string_view line);

// The last run of decimal digits of a module line, 0 when there is none;
// `digits_at` receives where that run begins (npos when none).
std::uint32_t trailing_count(std::string_view line, std::size_t* digits_at = nullptr);

// LoadNewRes: loads the master map at `path` and appends its entry. An
// empty path is kMapUndetermined. Messages go to the model's diagnostics.
int load_master_map(ResultsModel& model, const std::string& path);

}  // namespace spanlight
