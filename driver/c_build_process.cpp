#include "driver/c_build_process.h"

#include "driver/messages.h"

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
  return execute_plans();
}

bool CBuildProcess::execute_plans() {
  // Plans, instrumentation and the link come with Part 2.4.
  return fail("Internal error: instrumentation plans are not implemented in this version");
}

}  // namespace spanlight::driver
