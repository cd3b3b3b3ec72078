// What instcc collects for the metrics of its module and how they go into
// the module map: the tail of every function line of the files that get a
// block, the "{file}" classes of their free functions and the "#objects"
// text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "metrics_model.h"
#include "module_map.h"

namespace spanlight {

class Filter;

class ModuleMetrics {
 public:
  MetricManager& manager() { return manager_; }
  const MetricManager& manager() const { return manager_; }

  // Forgets everything: a new module begins.
  void start_module();

  // The function number of function record `record` of file `file` of the
  // file table.
  void number_record(std::size_t file, std::size_t record, std::uint32_t number) {
    numbers_[{file, record}] = number;
  }
  std::optional<std::uint32_t> record_number(std::size_t file, std::size_t record) const;

  // With the metrics flag, before the map's file blocks are written: while
  // counting, file numbers were indexes of the file table; from here on they
  // are numbers of the map's file list (the module, then the files that get
  // a block), as the map's readers count them. A file without a block gets
  // a number beyond that list. Then every function record of a file with a
  // block gets its tail, free functions join their file's "{file}" class,
  // and `map.objects` gets the class records.
  void write_into(ModuleMap& map, const Filter& filter);

 private:
  MetricManager manager_;
  std::map<std::pair<std::size_t, std::size_t>, std::uint32_t> numbers_;
};

// instcc's metrics: one per process.
ModuleMetrics& module_metrics();

}  // namespace spanlight
