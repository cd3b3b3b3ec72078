// Where the running program's file lies, for finding the installation that
// holds it.
#pragma once

#include <string>

namespace spanlight::config {

// The absolute path of the running program; `invocation` when the system
// cannot tell.
std::string own_program_path(const std::string& invocation);

}  // namespace spanlight::config
