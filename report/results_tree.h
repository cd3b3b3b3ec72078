// The coverage results model: one application with its modules (and, for
// the object view, its classes), functions and line nodes. Line nodes hold
// hit entries and multiple-condition tables; every node holds six coverage
// counters and a function pair, valid after recalculate(). spreport and the
// browser share it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "metrics_model.h"  // FunctionMetrics, shared with instcc and the browser

namespace spanlight {

enum class NodeKind { kApplication, kModule, kClass, kFunction, kLine };
enum class DataKind { kCoverage, kJavaCoverage };

// Which measures a node has data for.
enum CoverageData : unsigned {
  kFunctionData = 1,
  kBranchData = 2,
  kConditionData = 4,
  kMultipleConditionData = 8,
  kStatementData = 16,
  kClassInformation = 32,
};

// The flags that a module map's "#coverages" word stands for (0 to 4:
// none, fc, dc, cdc, mcc).
unsigned coverage_data_of_map_level(int level);

// covered ÷ total × 100; 0 when either is 0.
double percent(std::uint32_t covered, std::uint32_t total);

struct Counters {
  std::uint32_t branch_total = 0;
  std::uint32_t branch_covered = 0;
  std::uint32_t cd_total = 0;
  std::uint32_t cd_covered = 0;
  std::uint32_t mcc_total = 0;
  std::uint32_t mcc_covered = 0;

  void add(const Counters& other);
};

class Node {
 public:
  Node(NodeKind node_kind, std::string node_name) : name(std::move(node_name)), kind_(node_kind) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeKind kind() const { return kind_; }
  // "No-name" for a node without a name.
  const std::string& display_name() const;

  std::string name;
  DataKind data_kind = DataKind::kCoverage;
  unsigned data_flags = 0;  // CoverageData bits
  Counters counters;
  std::uint32_t function_total = 0;
  std::uint32_t function_covered = 0;

 private:
  NodeKind kind_;
};

struct HitEntry {
  std::string label;  // "D:%d:T", "C:%d:F", "Cs:%d", "EC:%d", "St:%d"
  bool hit = false;
  // How often the outcome was seen (the exports print it); at least 1 once
  // hit.
  std::uint64_t count = 0;
};

// The condition combinations of one decision for multiple-condition
// coverage: one letter per condition ("T", "F", "X" not evaluated).
struct ConditionTable {
  std::vector<std::string> cases;
  std::vector<bool> hit;
  std::uint32_t hit_count = 0;

  void add_case(std::string text);
  // Hits every case that agrees with `pattern` at each position where the
  // pattern's letter is not "X" (or "x").
  void match(const std::string& pattern);
};

class LineNode : public Node {
 public:
  static constexpr std::size_t kMaxEntries = 1023;

  LineNode(int at_line, int at_sequence) : Node(NodeKind::kLine, {}), line(at_line), sequence(at_sequence) {}

  enum class Kind { kEmpty, kStatement, kCase, kCatch, kDecision };
  // Told by the entries: two or more make a decision; a single entry by the
  // first two letters of its label.
  Kind line_kind() const;

  // Appends an entry; false (with the message on standard error) when the
  // node is full.
  bool add_entry(std::string label);
  // Marks the entry hit and adds `times` observations (at least one).
  void hit(std::size_t index, std::uint64_t times = 1) {
    if (index >= entries.size()) return;
    entries[index].hit = true;
    entries[index].count += times > 0 ? times : 1;
  }
  // The number of conditions of a decision node.
  std::size_t condition_count() const { return entries.size() >= 2 ? (entries.size() - 2) / 2 : 0; }

  void recalculate();

  int line;
  int sequence;  // 0 for the first node of its line, then 1, 2, ...
  std::vector<HitEntry> entries;
  std::optional<ConditionTable> table;
};

class Function : public Node {
 public:
  explicit Function(std::string function_name) : Node(NodeKind::kFunction, std::move(function_name)) {}

  // The line node (line, sequence), or null.
  LineNode* find_line(int line, int sequence) const;
  LineNode& add_line(int line, int sequence);

  // Only a function with an entry location (function total 1) counts as
  // covered.
  void enter(std::uint64_t times = 1) {
    entered = true;
    entry_count += times > 0 ? times : 1;
    if (function_total > 0) function_covered = 1;
  }
  void recalculate();

  std::string class_name;
  std::string file_name;  // the source file that holds the function, as its map names it
  int line = 0;
  // The file its body lies in when that is not the module's own (a `.c`
  // or header the module includes), as the module map names it; else empty.
  std::string file;
  bool entered = false;
  std::uint64_t entry_count = 0;
  std::optional<FunctionMetrics> metrics;
  std::vector<std::unique_ptr<LineNode>> lines;  // in order of creation

 private:
  std::map<std::pair<int, int>, LineNode*> by_line_;
};

class Module : public Node {
 public:
  explicit Module(std::string module_name);

  Function* find_function(const std::string& function_name) const;
  Function& find_or_add_function(const std::string& function_name);
  void recalculate();

  std::string directory;  // the name's part before the last "/", or "."
  std::uint32_t crc = 0;
  std::uint32_t location_count = 0;
  std::vector<std::unique_ptr<Function>> functions;

 private:
  std::unordered_map<std::string, Function*> by_name_;
};

// A class of the object view: refers to function nodes that modules own.
class ClassNode : public Node {
 public:
  ClassNode(std::string class_name, std::string in_file, int at_line)
      : Node(NodeKind::kClass, std::move(class_name)), file_name(std::move(in_file)), line(at_line) {}

  void add_parent(ClassNode* parent);
  void add_child(ClassNode* child);
  void add_method(Function* function);
  void recalculate();

  std::string file_name;
  int line;
  std::vector<ClassNode*> parents;
  std::vector<ClassNode*> children;
  std::vector<Function*> methods;
  unsigned public_members = 0;
  unsigned protected_members = 0;
  unsigned private_members = 0;
};

class Application : public Node {
 public:
  explicit Application(std::string application_name)
      : Node(NodeKind::kApplication, std::move(application_name)) {}

  Module* find_module(const std::string& module_name) const;
  Module& add_module(const std::string& module_name);
  // Takes the module out of the application (for the discard tree).
  std::unique_ptr<Module> remove_module(Module& module);
  void adopt_module(std::unique_ptr<Module> module);

  ClassNode* find_class(const std::string& class_name, const std::string& file_name) const;
  // With the line when the class is new; an existing class keeps its line.
  ClassNode& find_or_add_class(const std::string& class_name, const std::string& file_name, int line);

  bool is_java() const { return language == "Java"; }
  void recalculate();

  std::uint32_t run_count = 0;
  std::string language;
  std::vector<std::unique_ptr<Module>> modules;
  std::vector<std::unique_ptr<ClassNode>> classes;

 private:
  std::unordered_map<std::string, Module*> modules_by_name_;
  std::map<std::pair<std::string, std::string>, ClassNode*> classes_by_identity_;
};

}  // namespace spanlight
