// The driver's view of the environment variables, behind a small interface:
// the tests give the shell and the build processes an environment of their
// own; the real one changes the process's environment, which the children
// inherit.
#pragma once

#include <optional>
#include <string>

namespace spanlight::driver {

class Environment {
 public:
  virtual ~Environment() = default;

  virtual std::optional<std::string> get(const std::string& name) const = 0;
  virtual void set(const std::string& name, const std::string& value) = 0;
  virtual void unset(const std::string& name) = 0;
};

// The running process's id.
long current_process_id();

// The process's own environment.
class SystemEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
  void set(const std::string& name, const std::string& value) override;
  void unset(const std::string& name) override;
};

}  // namespace spanlight::driver
