// Reading the metrics that a module map carries into the results model:
// the tails of function lines and the class records of the "#objects"
// section (read by the shared reader of metrics_text.h), which link
// functions to their classes for the object view. A record that does not
// read ends the class records of its map with a class named by the error
// text.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "metrics_text.h"
#include "module_map.h"
#include "results_model.h"

namespace spanlight {

// The functions of one map by name and file name, for the method lines.
class MethodTable {
 public:
  void add(const std::string& name, const std::string& file_name, Function* function) {
    functions_.emplace(std::make_pair(name, file_name), function);
  }
  Function* find(const std::string& name, const std::string& file_name) const {
    const auto it = functions_.find({name, file_name});
    return it == functions_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::pair<std::string, std::string>, Function*> functions_;
};

// Reads the class records of `text` (the "#objects" lines) into the
// model's classes. Methods found in `methods` join their class and get
// class information.
void read_class_records(std::string_view text, const std::vector<std::string>& file_names,
                        const MethodTable& methods, ResultsModel& model);

}  // namespace spanlight
