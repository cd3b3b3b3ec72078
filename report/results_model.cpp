/*
 * Holds the application tree, the discard tree and the master map entries that the loaders fill.
 * create_application replaces the tree and creates the discard tree only once, so discarded
 * modules survive a new application. find_or_add_module and find_or_add_class first make sure an
 * application exists, creating one named "implicit_head" with a warning when there is none. Master
 * maps are looked up by time stamp in load order, and the first match wins.
 */
#include "results_model.h"

#include <iostream>

namespace spanlight {

// New locations start null, with index 0 and not described, so growing keeps the entries already
// filled.
void MasterMapEntry::resize(std::uint32_t location_count) {
  locations.resize(location_count, nullptr);
  data_index.resize(location_count, 0);
  described.resize(location_count, false);
  count = location_count;
}

ResultsModel::ResultsModel() : ResultsModel(std::cerr) {}
ResultsModel::ResultsModel(std::ostream& diagnostics) : diagnostics_(diagnostics) {}

Application& ResultsModel::create_application(const std::string& name) {
  application_ = std::make_unique<Application>(name);
  if (!discard_) discard_ = std::make_unique<Application>("discard");
  return *application_;
}

Application& ResultsModel::implicit_head(const char* caller, const char* what, const std::string& name) {
  if (!application_) {
    diagnostics_ << caller << ": warning: implicity adding a head with " << what << " '" << name << "'!\n";
    create_application("implicit_head");
  }
  return *application_;
}

Module& ResultsModel::find_or_add_module(const std::string& name, std::uint32_t crc) {
  Application& head = implicit_head("AddMod", "mod", name);
  Module* found = head.find_module(name);
  // Example: a module with CRC 5 met with CRC 7 moves to discard and a new module gets 7. A zero
  // on either side never discards; a module still at 0 takes the new CRC below.
  if (found && found->crc != 0 && crc != 0 && found->crc != crc) {
    // Results of another version of the module: the earlier one no longer
    // counts.
    discard_->adopt_module(head.remove_module(*found));
    found = nullptr;
  }
  if (!found) {
    found = &head.add_module(name);
    found->crc = crc;
  } else if (found->crc == 0) {
    found->crc = crc;
  }
  return *found;
}

ClassNode& ResultsModel::find_or_add_class(const std::string& name, const std::string& file_name, int line) {
  return implicit_head("AddClass", "class", name).find_or_add_class(name, file_name, line);
}

MasterMapEntry* ResultsModel::find_map(std::int64_t time_stamp) const {
  for (const auto& entry : maps_) {
    if (entry->time_stamp == time_stamp) return entry.get();
  }
  return nullptr;
}

MasterMapEntry& ResultsModel::add_map(std::unique_ptr<MasterMapEntry> entry) {
  maps_.push_back(std::move(entry));
  return *maps_.back();
}

}  // namespace spanlight
