// The modules of one link: found by their identification strings in the
// objects and libraries that go into the program, checked against their
// module maps, ordered by map path and numbered one after the other. From
// them come the offset module (compiled and linked into the program) and the
// master map file, which lists the modules and embeds every module map, for
// the report generator and the browser.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "driver/offset_module.h"
#include "driver/rtil_config.h"
#include "support/last_error.h"

namespace spanlight::driver {

class FileSystem;
class Messages;

struct ModuleEntry {
  std::string map_path;
  std::string offset_variable;  // from the map
  std::uint32_t location_count = 0;  // from the identification string
  int mcc_table_size = 0;  // from the map
  std::uint32_t checksums[3] = {0, 0, 0};
};

class OffsetModuleGenerator : public LastError {
 public:
  OffsetModuleGenerator(const FileSystem& files, Messages& messages, const RtilConfig& config,
                        RtilSettings settings);

  // Scans each file for module identification strings and checks each
  // module against its map; false with the error text on the first file
  // that fails. A file that carries an offset module of its own (a program
  // or shared library linked through the driver) adds none of its modules.
  bool collect(const std::vector<std::string>& files);
  std::size_t module_count() const { return modules_.size(); }
  // The modules, ordered by map path byte by byte, each path once.
  const std::vector<ModuleEntry>& modules() const { return modules_; }

  // Writes the offset module, then the master map (keeping an existing one
  // as a backup named after its time stamp). The results file is the master
  // map's name without directory, with the extension ".cvr".
  bool write(const std::string& offset_module_path, const std::string& master_map_path, std::time_t build_time);

  const std::string& library_name() const { return config_.library_file; }

 private:
  bool scan(const std::string& path);
  bool add(const std::string& file, const std::string& text);
  bool back_up_master_map(const std::string& path);
  bool write_master_map(const std::string& path, std::time_t build_time);

  const FileSystem& files_;
  Messages& messages_;
  const RtilConfig& config_;
  RtilSettings settings_;
  std::vector<ModuleEntry> modules_;
};

// The master map's text: the header line, one line per module, then each
// module's map after a separator line. `maps` holds the maps' text, in
// module order.
std::string master_map_text(const std::vector<ModuleEntry>& modules, const std::vector<std::string>& maps,
                            std::time_t build_time);

}  // namespace spanlight::driver
