// Objects that can fail keep the text of their last failure: an operation
// returns false and sets the text, the caller copies it upward, and the
// program's entry point prints it once.
#pragma once

#include <string>
#include <utility>

namespace spanlight {

class LastError {
 public:
  const std::string& last_error() const { return last_error_; }

 protected:
  // Records the failure text; returns false so that callers can write
  // `return fail("...");`.
  bool fail(std::string text) {
    last_error_ = std::move(text);
    return false;
  }
  void clear_error() { last_error_.clear(); }

 private:
  std::string last_error_;
};

}  // namespace spanlight
