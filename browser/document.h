// One open document of the browser: a results file loaded with its master
// map into the shared results model, the files merged into it, and the
// sources the user pointed to. Every failure comes back as the message box
// text the window shows, or as a question to ask before trying again.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "results_model.h"

namespace spanlight::browser {

// What an attempt to open or merge ended in.
struct Outcome {
  enum Kind { kDone, kError, kAskMasterMap } kind = kDone;
  std::string text;  // the message box text (or the question)

  static Outcome done() { return {}; }
  static Outcome error(std::string message) { return {kError, std::move(message)}; }
  static Outcome ask_master_map(std::string question) { return {kAskMasterMap, std::move(question)}; }
};

// The reasons of the mismatch box, by the loader's result.
const char* mismatch_reason(int code);
// The reasons of "Could not merge results file", by code.
const char* merge_reason(int code);

class Document {
 public:
  // Opens `results_path` with `master_map` (the one the results file names
  // when empty). Null with the outcome set when nothing could be loaded.
  static std::unique_ptr<Document> open(const std::string& results_path, const std::string& master_map,
                                        Outcome& outcome);

  // Adds the hits of a further results file. A failed merge leaves the
  // loaded results as they were: the model is built again from every file
  // and replaces the old one only when all of them loaded.
  Outcome merge(const std::string& results_path);

  const ResultsModel& model() const { return *model_; }
  const Application& application() const { return *model_->application(); }
  const std::string& results_path() const { return results_path_; }
  const std::string& master_map_path() const { return master_map_; }
  // The results file's base name: the window title's document name.
  std::string name() const;

  // Module and function numbers of a function (its place in the module
  // view), for addressing it from the class view.
  std::pair<int, int> place_of(const Function* function) const;

  // A source file the user chose in place of a module's missing one.
  void relocate_source(const std::string& module_name, const std::string& path) {
    moved_sources_[module_name] = path;
  }
  const std::string* relocated_source(const std::string& module_name) const;

 private:
  Document() = default;
  void index_functions();

  std::unique_ptr<ResultsModel> model_;
  std::string results_path_;
  std::string master_map_;
  std::vector<std::string> merged_;
  std::unordered_map<const Function*, std::pair<int, int>> places_;
  std::map<std::string, std::string> moved_sources_;
};

}  // namespace spanlight::browser
