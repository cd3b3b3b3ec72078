/*
 * Implements the process-environment `Environment` and the process id with POSIX calls, so changes
 * made here reach child processes through inheritance.
 */
#include <unistd.h>

#include <cstdlib>

#include "driver/environment.h"

namespace spanlight::driver {

long current_process_id() { return static_cast<long>(::getpid()); }

std::optional<std::string> SystemEnvironment::get(const std::string& name) const {
  // A null pointer means unset; a variable set to an empty value yields an empty string.
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

void SystemEnvironment::set(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void SystemEnvironment::unset(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace spanlight::driver
