// Turns one module map into nodes of the results model: the module (by the
// CRC rule), its functions, one line node per coverage location with its
// hit entries and multiple-condition table, and the location and data index
// tables of the master map entry for the module's global numbers. Reloading
// a map of a module that already has nodes reuses them, so that the hits of
// several results files accumulate.
#pragma once

#include <cstdint>

#include "module_map.h"
#include "results_model.h"

namespace spanlight {

// Location kinds as the results model numbers them.
enum LocationKind : unsigned char {
  kNoLocation = 0,
  kDecisionLocation = 1,
  kConditionLocation = 2,
  kSwitchStartLocation = 3,
  kCaseLocation = 4,
  kEntryLocation = 5,
  kExitLocation = 6,
  kSwitchEndLocation = 8,
  kStatementLocation = 11,
  kCatchLocation = 14,
};

struct ModuleLoad {
  std::uint32_t first_location = 0;  // global number of the module's location 0
  std::uint32_t location_count = 0;  // the module's range in the master map
  DataKind data_kind = DataKind::kCoverage;
};

// Adds the module of `map` to `model`, pointing the locations of `entry`
// in [first_location, first_location + location_count) to their nodes.
// Returns the module.
Module& add_module_map(ResultsModel& model, const ModuleMap& map, MasterMapEntry& entry, const ModuleLoad& load);

// "MCC warning: ..." is printed for a full table of more than 20
// conditions; tables are built only up to this many conditions.
constexpr unsigned kLargestFullTable = 20;

}  // namespace spanlight
