// A module map written again from the metrics model its text reads into:
// the function tails and class records come from the model alone, so the
// text comes out unchanged only when reading and writing agree.
#pragma once

#include <string>

#include "map_writer.h"
#include "metrics_text.h"
#include "support/filterman.h"

namespace spanlight::testing {

inline std::string written_from_metrics(ModuleMap& map) {
  MetricManager model;
  read_map_metrics(map, model);
  std::uint32_t next = 0;
  for (FileRecords& file : map.files.files()) {
    for (FunctionRecord& record : file.functions) {
      if (record.metrics_tail.empty()) continue;
      const FunctionMetrics* function = model.find_function(next++);
      record.metrics_tail = function ? metrics_tail(*function) : std::string();
    }
  }
  if (map.objects) map.objects = class_records_text(model);
  return module_map_text(map, Filter(""));
}

}  // namespace spanlight::testing
