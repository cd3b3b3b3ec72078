/*
 * Computes Halstead-style measures for functions and inheritance measures for classes, and keeps
 * both in a MetricManager. While parsing, start_function and end_function bracket a stack of open
 * functions that count_operator, count_operand and count_decision feed. end_function finalises the
 * counts, names the function with its scope and files it under its number, as a method when the
 * scope names a known class. Classes are keyed by name and file; begin_class links the bases noted
 * before it, and class_named resolves a bare name to the class begun last. merge folds another
 * manager's functions and classes in under fresh numbers.
 */
#include "metrics_model.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace spanlight {

// Only a counting function has operator and operand sets; they make unique counts possible until
// finalise turns them into numbers.
FunctionMetrics FunctionMetrics::counting(std::uint32_t file) {
  FunctionMetrics m;
  m.file_number = file;
  m.operator_kinds.emplace();
  m.operand_spellings.emplace();
  return m;
}

void FunctionMetrics::count_operator(OperatorKind kind) {
  // The bitset records each operator kind once. Totals keep growing even after finalise has
  // dropped the set.
  if (operator_kinds) operator_kinds->set(static_cast<std::size_t>(kind));
  ++total_operators;
}

void FunctionMetrics::count_operand(std::string_view spelling) {
  if (operand_spellings) operand_spellings->emplace(spelling);
  ++total_operands;
}

void FunctionMetrics::finalise() {
  // Once only: values read back from a map stay as they were written.
  if (!operand_spellings && !operator_kinds) return;
  if (operand_spellings) {
    unique_operands = static_cast<std::uint32_t>(operand_spellings->size());
    operand_spellings.reset();
  }
  if (operator_kinds) {
    unique_operators = static_cast<std::uint32_t>(operator_kinds->count());
    operator_kinds.reset();
  }
  // Example: 4 unique operators, 4 unique operands, 10 operators and 6 operands give vocabulary 8
  // and length 16. That yields volume 16 * 3 = 48, level 2*4 / (4*6) = 1/3 and effort 144.
  const double vocabulary = static_cast<double>(unique_operators) + unique_operands;
  const double length = static_cast<double>(total_operators) + total_operands;
  volume = vocabulary == 0 ? 0.0 : length * std::log10(vocabulary) / std::log10(2.0);
  // A zero product would make level divide by zero, so level and effort are both set to 0 instead.
  if (static_cast<double>(unique_operators) * total_operands != 0) {
    level = (2.0 * unique_operands) / (static_cast<double>(unique_operators) * total_operands);
    effort = volume / level;
  } else {
    level = 0;
    effort = 0;
  }
}

ClassMetrics::ClassMetrics(MetricManager& manager, std::string class_name, std::string file_name,
                           std::uint32_t file, std::uint32_t line, int access)
    : name(std::move(class_name)),
      source_file(std::move(file_name)),
      file_number(file),
      line_number(line),
      owner(&manager),
      current_access(access) {}

void ClassMetrics::count_data_member() {
  // Any access other than public or protected counts as private.
  if (current_access == kPublicAccess)
    ++public_members;
  else if (current_access == kProtectedAccess)
    ++protected_members;
  else
    ++private_members;
}

namespace {

// The longest chain through `links` from `from`. A class met again on the
// chain (a cycle, which only a damaged map can make) ends it there.
unsigned longest_chain(const ClassMetrics* from, std::map<ClassKey, ClassMetrics*> ClassMetrics::*links,
                       std::vector<const ClassMetrics*>& path) {
  // path is the chain being walked and is restored on return. The result counts links: a class
  // with no further link gives 0. If C has parent B and B has parent A, the depth of C is 2.
  if (std::find(path.begin(), path.end(), from) != path.end()) return 0;
  path.push_back(from);
  unsigned longest = 0;
  bool any = false;
  // links is a pointer to member, so the same walk serves both parents and children.
  for (const auto& [key, next] : from->*links) {
    if (std::find(path.begin(), path.end(), next) != path.end()) continue;
    longest = std::max(longest, longest_chain(next, links, path));
    any = true;
  }
  path.pop_back();
  return any ? longest + 1 : 0;
}

}  // namespace

unsigned ClassMetrics::depth() const {
  std::vector<const ClassMetrics*> path;
  return longest_chain(this, &ClassMetrics::parents, path);
}

unsigned ClassMetrics::height() const {
  std::vector<const ClassMetrics*> path;
  return longest_chain(this, &ClassMetrics::children, path);
}

unsigned ClassMetrics::number_of_children() const {
  // Counts every descendant, not only direct children, and each one once. If A has children B and
  // C, and B also has child C, A gets 2. Seeding seen with this class keeps a cycle from counting
  // the class itself.
  std::set<const ClassMetrics*> seen{this};
  std::vector<const ClassMetrics*> pending{this};
  unsigned count = 0;
  while (!pending.empty()) {
    const ClassMetrics* c = pending.back();
    pending.pop_back();
    for (const auto& [key, child] : c->children) {
      if (!seen.insert(child).second) continue;
      ++count;
      pending.push_back(child);
    }
  }
  return count;
}

std::string normalised_base_name(std::string_view written) {
  // Spaces are removed first, then the innermost <...> pair is removed repeatedly. "ns::Base<
  // std::vector<int> >" becomes "ns::Base<std::vector<int>>", then "ns::Base<std::vector>", then
  // "ns::Base". A ">" with no "<" before it ends the loop.
  std::string name;
  for (char c : written)
    if (c != ' ') name += c;
  for (;;) {
    const std::size_t close = name.find('>');
    if (close == std::string::npos) break;
    const std::size_t open = name.rfind('<', close);
    if (open == std::string::npos) break;
    name.erase(open, close - open + 1);
  }
  return name;
}

std::string qualified_function_name(std::string_view name, std::string_view scope) {
  const std::size_t qualifier = name.find("::");
  const std::size_t paren = name.find('(');
  const std::size_t op = name.find("operator");
  // A name counts as unqualified when it has no "::", when a "(" other than the first character
  // comes before the first "::", or when "operator" comes before it. Only then is the scope
  // prepended, so f(std::string) in scope C gives C::f(std::string), while N::g() stays as it is.
  const bool unqualified = qualifier == std::string_view::npos ||
                           (paren != std::string_view::npos && paren < qualifier && paren != 0) ||
                           (op != std::string_view::npos && op < qualifier);
  std::string result;
  if (unqualified && !scope.empty()) {
    result = scope;
    result += "::";
  }
  result += name;
  return result;
}

bool is_free_function(std::string_view name) {
  const std::size_t qualifier = name.find("::");
  const std::size_t paren = name.find('(');
  // A name is free when it has no "::" or a "(" comes before the first one. Unlike
  // qualified_function_name, this test has no leading-"(" exception and no "operator" case.
  return qualifier == std::string_view::npos || (paren != std::string_view::npos && paren < qualifier);
}

void MetricManager::start_function(std::uint32_t file_number) {
  // Functions nest: one started inside another is counted apart from it, and count_decision and
  // end_function act on the innermost open one.
  open_.push_back(std::make_unique<FunctionMetrics>(FunctionMetrics::counting(file_number)));
}

void MetricManager::end_function(std::uint32_t number, std::string_view name, std::string_view scope) {
  // An end with no open function is ignored.
  if (open_.empty()) return;
  std::unique_ptr<FunctionMetrics> function = std::move(open_.back());
  open_.pop_back();
  function->number = number;
  function->name = qualified_function_name(name, scope);
  // The counts are complete at the function's end: finalising here frees the
  // operator and operand sets, so memory stays flat over a long file.
  function->finalise();
  FunctionMetrics& entered = *function;
  // A function already stored under this number is replaced.
  functions_[number] = std::move(function);
  if (scope.empty()) return;
  // Only a scope that class_named resolves makes the function a method. methods_ then lets
  // write_into tell methods apart from free functions.
  if (ClassMetrics* owner_class = class_named(scope)) {
    owner_class->add_method(entered);
    methods_.insert(number);
  }
}

void MetricManager::count_decision(std::uint32_t cyclomatic, std::uint32_t extended) {
  if (open_.empty()) return;
  open_.back()->cyclomatic += cyclomatic;
  open_.back()->extended_cyclomatic += extended;
}

void MetricManager::note_base_class(std::string_view written) {
  pending_bases_.push_back(normalised_base_name(written));
}

ClassMetrics& MetricManager::begin_class(const std::string& name, const std::string& file_name, std::uint32_t line,
                                         std::uint32_t file_number, int default_access) {
  std::unique_ptr<ClassMetrics>& slot = classes_[ClassKey(name, file_name)];
  // The replaced class with the same name and file is kept alive in replaced_, since parent, child
  // and method links from other objects may still point at it.
  if (slot) replaced_.push_back(std::move(slot));
  slot = std::make_unique<ClassMetrics>(*this, name, file_name, file_number, line, default_access);
  ClassMetrics& created = *slot;
  // From here on, a bare name resolves to this class, even if another file has a class of the same
  // name.
  last_begun_[name] = &created;
  // Bases noted since the last begin_class become two-way links. A base that class_named cannot
  // resolve is dropped, and the list is emptied either way.
  for (const std::string& base : pending_bases_) {
    if (ClassMetrics* parent = class_named(base)) {
      created.add_parent(*parent);
      parent->add_child(created);
    }
  }
  pending_bases_.clear();
  return created;
}

void MetricManager::set_access(std::string_view class_name, int access) {
  if (ClassMetrics* c = class_named(class_name)) c->current_access = access;
}

void MetricManager::count_data_member(std::string_view class_name) {
  if (ClassMetrics* c = class_named(class_name)) c->count_data_member();
}

FunctionMetrics* MetricManager::find_function(std::uint32_t number) const {
  const auto it = functions_.find(number);
  return it == functions_.end() ? nullptr : it->second.get();
}

ClassMetrics* MetricManager::class_named(std::string_view name) {
  const auto it = last_begun_.find(name);
  if (it != last_begun_.end()) return it->second;
  // Classes that readers created carry no "last begun" mark.
  const auto at = classes_.lower_bound(ClassKey(std::string(name), std::string()));
  for (auto i = at; i != classes_.end() && i->first.first == name; ++i)
    if (i->second) return i->second.get();
  // A miss leaves an empty slot under this name and an empty file name, so classes_ may hold null
  // entries, which loops over it skip.
  classes_.try_emplace(ClassKey(std::string(name), std::string()));
  return nullptr;
}

ClassMetrics* MetricManager::find_class(const std::string& name, const std::string& file_name) const {
  const auto it = classes_.find(ClassKey(name, file_name));
  return it == classes_.end() ? nullptr : it->second.get();
}

ClassMetrics& MetricManager::find_or_create_class(const std::string& name, const std::string& file_name,
                                                  std::uint32_t line) {
  std::unique_ptr<ClassMetrics>& slot = classes_[ClassKey(name, file_name)];
  // A newly created class starts with file number 0 and private access.
  if (!slot) slot = std::make_unique<ClassMetrics>(*this, name, file_name, 0, line, kPrivateAccess);
  return *slot;
}

std::uint32_t MetricManager::next_function_number() const {
  // The next number is one above the highest in use, or 0 when there are none; gaps below it are
  // never reused.
  return functions_.empty() ? 0 : functions_.rbegin()->first + 1;
}

FunctionMetrics& MetricManager::add_function(FunctionMetrics function) {
  function.number = next_function_number();
  auto owned = std::make_unique<FunctionMetrics>(std::move(function));
  FunctionMetrics& added = *owned;
  functions_[added.number] = std::move(owned);
  return added;
}

void MetricManager::merge(MetricManager& other) {
  // Functions first, under numbers of this manager; the methods of the
  // merged classes follow them.
  std::map<const FunctionMetrics*, FunctionMetrics*> moved;
  for (auto& [number, function] : other.functions_) {
    FunctionMetrics* before = function.get();
    // Numbers continue after this manager's highest, in the other manager's number order.
    function->number = next_function_number();
    const std::uint32_t at = function->number;
    functions_[at] = std::move(function);
    moved[before] = functions_[at].get();
  }
  auto counterpart = [this](const ClassMetrics& c, std::uint32_t line) -> ClassMetrics& {
    const bool is_new = find_class(c.name, c.source_file) == nullptr;
    ClassMetrics& here = find_or_create_class(c.name, c.source_file, line);
    // A class that is new here takes the other class's file number and stays unrecorded until its
    // member counts are copied below.
    if (is_new) {
      here.file_number = c.file_number;
      here.recorded = false;
    }
    return here;
  };
  // Every class with its own line first, so that no link creates one with
  // line 1 before its turn.
  for (auto& [key, c] : other.classes_)
    if (c) counterpart(*c, c->line_number);
  for (auto& [key, c] : other.classes_) {
    if (!c) continue;
    ClassMetrics& here = counterpart(*c, c->line_number);
    for (const auto& [parent_key, parent] : c->parents) here.add_parent(counterpart(*parent, 1));
    for (const auto& [child_key, child] : c->children) here.add_child(counterpart(*child, 1));
    for (const auto& [method_key, method] : c->methods) {
      const auto it = moved.find(method);
      if (it != moved.end()) here.add_method(*it->second);
    }
    // Member counts are copied only from a recorded class; otherwise the counterpart keeps its own
    // counts.
    if (!c->recorded) continue;
    here.recorded = true;
    here.public_members = c->public_members;
    here.protected_members = c->protected_members;
    here.private_members = c->private_members;
  }
  // The moves left the other manager's function slots empty; clear drops them along with the rest
  // of its state.
  other.clear();
}

void MetricManager::clear() {
  classes_.clear();
  functions_.clear();
  methods_.clear();
  open_.clear();
  pending_bases_.clear();
  last_begun_.clear();
  replaced_.clear();
}

}  // namespace spanlight
