/*
 * Builds and totals the coverage tree. Each level owns its children through vectors of unique_ptr,
 * and a map by name or by (line, sequence) points into them, so these pointers stay valid as the
 * vectors grow. ClassNode only points at functions that modules own. Each recalculate zeroes its
 * counters and adds those of its children, with Application::recalculate starting from the top.
 * Classes are totalled last, from methods their modules have just recalculated.
 */
#include "results_tree.h"

#include <algorithm>
#include <iostream>

namespace spanlight {

// Each level adds one flag to the one below it; 0 and unknown levels give none, and the statement
// and class flags never come from a level.
unsigned coverage_data_of_map_level(int level) {
  switch (level) {
    case 1: return kFunctionData;
    case 2: return kFunctionData | kBranchData;
    case 3: return kFunctionData | kBranchData | kConditionData;
    case 4: return kFunctionData | kBranchData | kConditionData | kMultipleConditionData;
    default: return 0;
  }
}

double percent(std::uint32_t covered, std::uint32_t total) {
  // Returns before dividing, so a zero total never divides by zero.
  if (covered == 0 || total == 0) return 0.0;
  return static_cast<double>(covered) / static_cast<double>(total) * 100.0;
}

// The function pair is not part of Counters; the callers add function_total and function_covered
// separately.
void Counters::add(const Counters& other) {
  branch_total += other.branch_total;
  branch_covered += other.branch_covered;
  cd_total += other.cd_total;
  cd_covered += other.cd_covered;
  mcc_total += other.mcc_total;
  mcc_covered += other.mcc_covered;
}

const std::string& Node::display_name() const {
  // Static, so the returned reference outlives the call.
  static const std::string kNoName = "No-name";
  return name.empty() ? kNoName : name;
}

void ConditionTable::add_case(std::string text) {
  cases.push_back(std::move(text));
  hit.push_back(false);
}

// Example: cases "TF", "FF" and "TT" with pattern "XF" hit "TF" and "FF". A case already hit is
// not counted again, so hit_count never exceeds the number of cases.
void ConditionTable::match(const std::string& pattern) {
  for (std::size_t c = 0; c < cases.size(); c++) {
    const std::string& text = cases[c];
    bool matches = true;
    for (std::size_t p = 0; p < pattern.size() && matches; p++) {
      const char want = pattern[p];
      if (want == 'X' || want == 'x') continue;
      matches = p < text.size() && text[p] == want;
    }
    if (matches && !hit[c]) {
      hit[c] = true;
      ++hit_count;
    }
  }
}

LineNode::Kind LineNode::line_kind() const {
  if (entries.empty()) return Kind::kEmpty;
  // Two or more entries make a decision whatever their labels say.
  if (entries.size() >= 2) return Kind::kDecision;
  const std::string& label = entries.front().label;
  if (label.compare(0, 2, "Cs") == 0) return Kind::kCase;
  if (label.compare(0, 2, "EC") == 0) return Kind::kCatch;
  return Kind::kStatement;
}

bool LineNode::add_entry(std::string label) {
  // The message goes to standard error, not to the model's diagnostics, and the entry is dropped.
  if (entries.size() >= kMaxEntries) {
    std::cerr << "AddMut(2): could not add mutant.\n";
    return false;
  }
  entries.push_back(HitEntry{std::move(label), false, 0});
  return true;
}

// Example: six entries, four of them hit, with a table of eight cases, three hit, give branch 2
// (from the first two entries), condition 6/4 and mcc 8/3. Two entries give no condition counts.
void LineNode::recalculate() {
  counters = Counters{};
  const std::size_t n = entries.size();
  if (n == 0) return;
  switch (line_kind()) {
    case Kind::kCase:
    case Kind::kCatch:
      counters.branch_total = 1;
      counters.branch_covered = entries[0].hit ? 1 : 0;
      break;
    case Kind::kDecision:
      counters.branch_total = 2;
      counters.branch_covered = (entries[0].hit ? 1 : 0) + (entries[1].hit ? 1 : 0);
      break;
    default:
      break;
  }
  // A single entry counts once toward condition and mcc coverage, and once toward branches only
  // for case and catch lines.
  if (n == 1) {
    counters.cd_total = 1;
    counters.mcc_total = 1;
    counters.cd_covered = counters.mcc_covered = entries[0].hit ? 1 : 0;
    return;
  }
  if (n > 2) {
    counters.cd_total = static_cast<std::uint32_t>(n);
    counters.cd_covered = static_cast<std::uint32_t>(
        std::count_if(entries.begin(), entries.end(), [](const HitEntry& e) { return e.hit; }));
  }
  // Without a table the mcc counters stay 0 for lines of two or more entries.
  if (table) {
    counters.mcc_total = static_cast<std::uint32_t>(table->cases.size());
    counters.mcc_covered = table->hit_count;
  }
}

LineNode* Function::find_line(int at_line, int sequence) const {
  const auto it = by_line_.find({at_line, sequence});
  return it == by_line_.end() ? nullptr : it->second;
}

LineNode& Function::add_line(int at_line, int sequence) {
  // No duplicate check: emplace keeps the first pointer for a (line, sequence) pair, so find_line
  // returns the earliest node while later ones remain in lines.
  lines.push_back(std::make_unique<LineNode>(at_line, sequence));
  LineNode& node = *lines.back();
  // Copied once at creation; later changes to the function's flags do not reach existing lines.
  node.data_kind = data_kind;
  node.data_flags = data_flags;
  by_line_.emplace(std::make_pair(at_line, sequence), &node);
  return node;
}

void Function::recalculate() {
  counters = Counters{};
  // A function without lines counts one for each measure, covered once it was entered.
  if (lines.empty()) {
    const std::uint32_t covered = entered ? 1 : 0;
    counters.branch_total = counters.cd_total = counters.mcc_total = 1;
    counters.branch_covered = counters.cd_covered = counters.mcc_covered = covered;
    return;
  }
  for (const auto& node : lines) {
    node->recalculate();
    counters.add(node->counters);
  }
}

Module::Module(std::string module_name) : Node(NodeKind::kModule, std::move(module_name)) {
  // "src/a.c" gives "src"; "a.c" gives ".".
  const auto slash = name.rfind('/');
  directory = slash == std::string::npos ? "." : name.substr(0, slash);
}

Function* Module::find_function(const std::string& function_name) const {
  const auto it = by_name_.find(function_name);
  return it == by_name_.end() ? nullptr : it->second;
}

Function& Module::find_or_add_function(const std::string& function_name) {
  // Looking up first keeps one function per name in by_name_.
  if (Function* found = find_function(function_name)) return *found;
  functions.push_back(std::make_unique<Function>(function_name));
  Function& added = *functions.back();
  added.data_kind = data_kind;
  by_name_.emplace(function_name, &added);
  return added;
}

void Module::recalculate() {
  counters = Counters{};
  function_total = function_covered = 0;
  for (const auto& function : functions) {
    function->recalculate();
    counters.add(function->counters);
    function_total += function->function_total;
    function_covered += function->function_covered;
  }
}

namespace {

template <typename T>
void add_once(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

void ClassNode::add_parent(ClassNode* parent) { add_once(parents, parent); }
void ClassNode::add_child(ClassNode* child) { add_once(children, child); }
void ClassNode::add_method(Function* function) { add_once(methods, function); }

// The methods' own counters are recalculated by their modules.
void ClassNode::recalculate() {
  counters = Counters{};
  function_total = function_covered = 0;
  for (const Function* method : methods) {
    counters.add(method->counters);
    function_total += method->function_total;
    function_covered += method->function_covered;
  }
}

Module* Application::find_module(const std::string& module_name) const {
  const auto it = modules_by_name_.find(module_name);
  return it == modules_by_name_.end() ? nullptr : it->second;
}

Module& Application::add_module(const std::string& module_name) {
  modules.push_back(std::make_unique<Module>(module_name));
  Module& added = *modules.back();
  added.data_kind = data_kind;
  modules_by_name_[module_name] = &added;
  return added;
}

// Returns null when the module is not in this application. The name entry is erased only when it
// points at this module.
std::unique_ptr<Module> Application::remove_module(Module& module) {
  std::unique_ptr<Module> taken;
  for (auto it = modules.begin(); it != modules.end(); ++it) {
    if (it->get() != &module) continue;
    taken = std::move(*it);
    modules.erase(it);
    break;
  }
  const auto by_name = modules_by_name_.find(module.name);
  if (by_name != modules_by_name_.end() && by_name->second == &module) modules_by_name_.erase(by_name);
  return taken;
}

void Application::adopt_module(std::unique_ptr<Module> module) {
  // Overwrites the name entry, so in the discard tree find_module returns the last adopted module
  // of a name while earlier ones stay in modules.
  modules_by_name_[module->name] = module.get();
  modules.push_back(std::move(module));
}

ClassNode* Application::find_class(const std::string& class_name, const std::string& file_name) const {
  const auto it = classes_by_identity_.find({class_name, file_name});
  return it == classes_by_identity_.end() ? nullptr : it->second;
}

ClassNode& Application::find_or_add_class(const std::string& class_name, const std::string& file_name, int line) {
  if (ClassNode* found = find_class(class_name, file_name)) return *found;
  classes.push_back(std::make_unique<ClassNode>(class_name, file_name, line));
  ClassNode& added = *classes.back();
  added.data_kind = data_kind;
  classes_by_identity_.emplace(std::make_pair(class_name, file_name), &added);
  return added;
}

void Application::recalculate() {
  counters = Counters{};
  function_total = function_covered = 0;
  for (const auto& module : modules) {
    module->recalculate();
    counters.add(module->counters);
    function_total += module->function_total;
    function_covered += module->function_covered;
  }
  // Classes come after the modules so that their methods' counters are current.
  for (const auto& class_node : classes) class_node->recalculate();
}

}  // namespace spanlight
