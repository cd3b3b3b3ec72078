// The results model as the loaders fill it: the application tree, the
// discard tree of modules replaced by another version, and one entry per
// loaded master map with the tables that lead from a global location number
// to the node that owns it.
#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "metrics_model.h"
#include "results_tree.h"

namespace spanlight {

struct MasterMapEntry {
  explicit MasterMapEntry(std::uint32_t location_count)
      : locations(location_count, nullptr), data_index(location_count, 0), described(location_count, false),
        count(location_count) {}

  // Grows the tables to `location_count` locations (Java maps add up).
  void resize(std::uint32_t location_count);

  std::vector<Node*> locations;            // function node, line node or null
  std::vector<std::uint16_t> data_index;   // first hit entry of the location in its node
  // Locations that lie in a function of the map; the others belong to code
  // the map leaves out (the inline functions of filtered-out headers).
  std::vector<bool> described;
  std::uint32_t count;
  std::int64_t time_stamp = 0;
  std::string path;
  std::time_t modification_time = 0;
};

class ResultsModel {
 public:
  ResultsModel();
  explicit ResultsModel(std::ostream& diagnostics);

  std::ostream& diagnostics() const { return diagnostics_; }

  Application* application() const { return application_.get(); }
  // A new, empty application (the old tree is dropped); the discard tree
  // is created alongside when there is none.
  Application& create_application(const std::string& name);
  Application* discard() const { return discard_.get(); }

  // The module of that name, by the CRC rule: a module whose CRC is known
  // and differs from a known `crc` moves to the discard tree and a fresh
  // module takes its place. Creates an implicit application when there is
  // none.
  Module& find_or_add_module(const std::string& name, std::uint32_t crc);
  ClassNode& find_or_add_class(const std::string& name, const std::string& file_name, int line);

  MasterMapEntry* find_map(std::int64_t time_stamp) const;
  MasterMapEntry& add_map(std::unique_ptr<MasterMapEntry> entry);
  const std::vector<std::unique_ptr<MasterMapEntry>>& maps() const { return maps_; }

  // The class metrics of every loaded module map (the browser's HTML pages).
  MetricManager& metrics() { return metrics_; }
  const MetricManager& metrics() const { return metrics_; }

 private:
  Application& implicit_head(const char* caller, const char* what, const std::string& name);

  std::ostream& diagnostics_;
  std::unique_ptr<Application> application_;
  std::unique_ptr<Application> discard_;
  std::vector<std::unique_ptr<MasterMapEntry>> maps_;
  MetricManager metrics_;
};

}  // namespace spanlight
