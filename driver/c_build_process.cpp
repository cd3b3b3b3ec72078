#include "driver/c_build_process.h"

#include "driver/messages.h"
#include "driver/temp_files.h"

namespace spanlight::driver {

std::optional<std::string> CBuildProcess::parser_flags(const std::string& language) const {
  const auto it = parser_config_.find(language);
  if (it == parser_config_.end()) return std::nullopt;
  return it->second;
}

bool CBuildProcess::execute() {
  Messages& messages = context_.messages;
  if (reject_ || stage_ == 1) {
    messages.verbose("Executing original command");
    return run_original_command();
  }
  if (files_.empty()) {
    messages.warning("No input files specified");
    return run_original_command();
  }
  plans_.clear();
  plans_.resize(files_.size());
  bool instrumented = false;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (!files_[i].attributes.has("input")) continue;
    if (!build_plan(files_[i], plans_[i])) return false;
    instrumented = instrumented || files_[i].instrumented;
  }
  if (stage_ < 5 && !instrumented) {
    messages.verbose("Executing original command");
    return run_original_command();
  }
  return execute_plans();
}

bool CBuildProcess::execute_plans() {
  context_.messages.verbose("Executing plans");
  for (std::size_t i = 0; i < files_.size(); ++i) {
    for (const auto& step : plans_[i]) {
      if (!step->run(files_[i])) {
        context_.temp_files.remove_files();
        return fail(step->last_error());
      }
    }
    if (!plans_[i].empty()) context_.temp_files.remove_files();
  }
  if (stage_ == 5) return link();
  return true;
}

}  // namespace spanlight::driver
