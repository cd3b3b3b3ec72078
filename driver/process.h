// Running a child process: the argument vector, the driver's current
// environment and inherited standard handles, optionally with standard
// output sent to a file. A non-zero exit code is a failure
// ("Command exited with code N").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/last_error.h"

namespace spanlight::driver {

class ProcessRunner : public LastError {
 public:
  virtual ~ProcessRunner() = default;

  // Runs the command and waits for its end. True when it ran and exited with
  // code 0; otherwise false with the error text set. `exit_code()` is the
  // child's code when it ran (128 + signal number when a signal ended it).
  virtual bool run(const std::vector<std::string>& arguments,
                   const std::optional<std::string>& output_file = std::nullopt) = 0;
  int exit_code() const { return exit_code_; }

 protected:
  // Sets the exit code and, when it is not 0, the failure text.
  bool finished(int code) {
    exit_code_ = code;
    if (code != 0) return fail("Command exited with code " + std::to_string(code));
    return true;
  }
  void reset() {
    exit_code_ = -1;
    clear_error();
  }

 private:
  int exit_code_ = -1;
};

// Runs children with the operating system's services.
class SystemProcessRunner : public ProcessRunner {
 public:
  bool run(const std::vector<std::string>& arguments,
           const std::optional<std::string>& output_file = std::nullopt) override;
};

}  // namespace spanlight::driver
