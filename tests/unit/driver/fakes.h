// In-memory services for the driver's tests: files, environment variables
// and a process runner that records what it was asked to run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/environment.h"
#include "driver/file_system.h"
#include "driver/messages.h"
#include "driver/process.h"

namespace spanlight::driver::testing {

// Files live in a map from exact path strings to contents, with no normalising. The map is mutable
// so that the const overrides write_file and rename can change it.
class FakeFileSystem : public FileSystem {
 public:
  void add(const std::string& path, const std::string& content = "") { files_[path] = content; }
  // Unreadable paths exist but are absent from the contents, so read_file and open_binary fail for
  // them.
  void add_unreadable(const std::string& path) { unreadable_.insert(path); }

  bool exists(const std::string& path) const override {
    return files_.count(path) > 0 || unreadable_.count(path) > 0;
  }
  bool read_file(const std::string& path, std::string& content) const override {
    const auto it = files_.find(path);
    if (it == files_.end()) return false;
    content = it->second;
    return true;
  }
  // This never fails. A path starting with '/' is returned unchanged, and any other path is
  // prefixed, e.g. "prog.mmp" gives "/cwd/prog.mmp".
  bool absolute(const std::string& path, std::string& result, std::string&) const override {
    result = !path.empty() && path[0] == '/' ? path : "/cwd/" + path;
    return true;
  }
  // An existing file with no entry in access_times reports 0 seconds.
  bool access_time(const std::string& path, std::int64_t& seconds, std::string& error) const override {
    if (!exists(path)) {
      error = "No such file or directory";
      return false;
    }
    const auto it = access_times.find(path);
    seconds = it == access_times.end() ? 0 : it->second;
    return true;
  }
  std::unique_ptr<std::istream> open_binary(const std::string& path, std::string& error) const override {
    const auto it = files_.find(path);
    if (it == files_.end()) {
      error = "No such file or directory";
      return nullptr;
    }
    return std::make_unique<std::istringstream>(it->second);
  }
  // This fails only for paths listed in `unwritable`. Any other path is created or overwritten.
  bool write_file(const std::string& path, const std::string& content, std::string& error) const override {
    if (unwritable.count(path)) {
      error = "Permission denied";
      return false;
    }
    files_[path] = content;
    return true;
  }
  // Any file already at `to` is overwritten; the content is copied before `from` is erased.
  bool rename(const std::string& from, const std::string& to, std::string& error) const override {
    const auto it = files_.find(from);
    if (it == files_.end()) {
      error = "No such file or directory";
      return false;
    }
    files_[to] = it->second;
    files_.erase(from);
    return true;
  }

  // This appends, without clearing `names`, the name of each file directly in `directory` whose
  // name ends with `suffix`. An empty directory matches only paths with no '/'. For "java_instr"
  // and ".class", "java_instr/A.class" gives "A.class" but "java_instr/x/B.class" is skipped.
  bool list_files(const std::string& directory, const std::string& suffix, std::vector<std::string>& names,
                  std::string& error) const override {
    if (unlistable.count(directory)) {
      error = "Permission denied";
      return false;
    }
    const std::string prefix = directory.empty() ? "" : directory + "/";
    for (const auto& [path, content] : files_) {
      // The length check keeps the suffix compare below from starting before the name.
      if (path.rfind(prefix, 0) != 0 || path.size() < prefix.size() + suffix.size()) continue;
      const std::string name = path.substr(prefix.size());
      if (name.find('/') == std::string::npos && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        names.push_back(name);
    }
    return true;
  }

  // The content of a file, or nullopt when there is none.
  std::optional<std::string> content(const std::string& path) const {
    const auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }
  // Removing an absent path does nothing.
  void remove(const std::string& path) { files_.erase(path); }

  std::map<std::string, std::int64_t> access_times;
  std::set<std::string> unwritable;
  std::set<std::string> unlistable;  // directories that cannot be listed

 private:
  mutable std::map<std::string, std::string> files_;
  std::set<std::string> unreadable_;
};

// Variables are public so tests can seed and inspect them directly. Unsetting an absent variable
// does nothing.
class FakeEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
  void set(const std::string& name, const std::string& value) override { variables[name] = value; }
  void unset(const std::string& name) override { variables.erase(name); }

  std::map<std::string, std::string> variables;
};

// Every run is recorded before anything else, including a run with no arguments, which then fails
// with "No command". The exit code comes from `behaviour` when it is set and from next_exit_code
// otherwise.
class FakeRunner : public ProcessRunner {
 public:
  struct Call {
    std::vector<std::string> arguments;
    std::optional<std::string> output_file;
    std::map<std::string, std::string> environment;  // when an environment is watched
  };

  bool run(const std::vector<std::string>& arguments, const std::optional<std::string>& output_file) override {
    reset();
    // The watched environment's variables are copied at the moment of the call, so a test can see
    // what was set while the command ran. With no watched environment, an empty map is stored.
    calls.push_back({arguments, output_file, watched ? watched->variables : std::map<std::string, std::string>()});
    if (arguments.empty()) return fail("No command");
    return finished(behaviour ? behaviour(calls.back()) : next_exit_code);
  }

  std::vector<Call> calls;
  int next_exit_code = 0;
  const FakeEnvironment* watched = nullptr;
  // When set, plays the command (writing its outputs) and gives its exit code.
  std::function<int(const Call&)> behaviour;
};

// Messages collected in a string, every level shown unless told otherwise.
struct CapturedMessages {
  // `text` is declared before `messages`, so the stream exists when `messages` is constructed to
  // write into it.
  std::ostringstream text;
  Messages messages{text};
  CapturedMessages() {
    // This name is the "spanrun" prefix that tests look for in the captured text.
    messages.set_program_name("spanrun");
    messages.set_verbose(true);
  }
  std::string str() const { return text.str(); }
};

}  // namespace spanlight::driver::testing
