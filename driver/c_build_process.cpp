#include "driver/c_build_process.h"

#include "driver/file_system.h"
#include "driver/messages.h"
#include "driver/temp_files.h"
#include "support/pathname.h"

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
  // A source that is not there: the compiler says so in its own words.
  // (Objects and libraries may still be found on the library path.)
  for (const InputFile& file : files_) {
    const auto kind = kind_named(file.current_kind());
    const bool source = kind == FileKind::kSource || kind == FileKind::kPreprocessed;
    if (source && file.attributes.has("input") && !context_.files.exists(file.typed_name())) {
      messages.verbose("Executing original command");
      return run_original_command();
    }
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
        // No map without its object, as the compiler leaves no object.
        if (!files_[i].map_file.empty()) context_.temp_files.add_file(files_[i].map_file);
        context_.temp_files.remove_files();
        return fail(step->last_error());
      }
    }
    if (!plans_[i].empty()) context_.temp_files.remove_files();
  }
  if (stage_ != 5) return true;
  // The objects of a link from sources go when the run ends.
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (!plans_[i].empty()) context_.temp_files.add_file(files_[i].current_name());
  return link();
}

std::string CBuildProcess::run_directory() {
  const std::string directory =
      path::join(output_directory(FileKind::kObject), ".spanrun." + std::to_string(context_.process_id));
  return context_.temp_files.add_directory(directory) ? directory : std::string();
}

}  // namespace spanlight::driver
