// The static-metrics model that instcc fills while it parses and that the
// report generator and the browser rebuild from module maps: Halstead counts
// and cyclomatic numbers per function, and a small class model (inheritance,
// methods, data members by access). One MetricManager owns every class and
// function; classes only point at each other and at their methods.
#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace spanlight {

// Halstead operator kinds. Constructs of one kind are the same operator.
enum class OperatorKind : std::uint8_t {
  kSubscript,
  kCall,
  kMemberDot,
  kMemberArrow,
  kPostIncrement,
  kPostDecrement,
  kPreIncrement,
  kPreDecrement,
  kCast,
  kAddressOf,
  kDereference,
  kUnaryMinus,
  kUnaryPlus,
  kComplement,
  kLogicalNot,
  kSizeof,
  kNew,
  kDelete,
  kPointerToMemberDot,
  kPointerToMemberArrow,
  kMultiply,
  kDivide,
  kModulo,
  kAdd,
  kMinus,
  kShiftLeft,
  kShiftRight,
  kLess,
  kGreater,
  kLessEqual,
  kGreaterEqual,
  kEqual,
  kNotEqual,
  kBitAnd,
  kBitOr,
  kBitXor,
  kLogicalAnd,
  kLogicalOr,
  kConditional,
  kAssign,
  kMultiplyAssign,
  kDivideAssign,
  kModuloAssign,
  kAddAssign,
  kMinusAssign,
  kShiftLeftAssign,
  kShiftRightAssign,
  kAndAssign,
  kXorAssign,
  kOrAssign,
  kComma,
  kThrow,
  kReturn,
  kContinue,
  kBreak,
  kGoto,
  kTry,
  kCatch,
  kIf,
  kElse,
  kSwitch,
  kCase,
  kDefault,
  kWhile,
  kDo,
  kFor,
  kMinimum,
  kMaximum,
  kExtensionQuery,   // alignof, typeof of a type, __uuidof
  kExtensionMarker,  // __extension__ before a cast expression
  kCount
};

enum Access : int { kPublicAccess = 0, kProtectedAccess = 1, kPrivateAccess = 2 };

// The metrics of one function definition. The nine values come first, in
// the order a function line's tail carries them.
struct FunctionMetrics {
  std::uint32_t cyclomatic = 1;           // v(G)
  std::uint32_t extended_cyclomatic = 1;  // ev(G)
  double effort = 0;
  double volume = 0;
  double level = 0;
  std::uint32_t unique_operators = 0;  // mu1
  std::uint32_t unique_operands = 0;   // mu2
  std::uint32_t total_operators = 0;   // N1
  std::uint32_t total_operands = 0;    // N2

  std::uint32_t number = 0;       // the function's identity within its module
  std::string name{};             // qualified, with its parameter list
  std::uint32_t file_number = 0;  // the file that holds the definition

  // Only while the function is counted; finalise() takes their sizes.
  std::optional<std::bitset<static_cast<std::size_t>(OperatorKind::kCount)>> operator_kinds{};
  std::optional<std::unordered_set<std::string>> operand_spellings{};

  // A function being counted: both sets exist, everything is 0, v(G) and
  // ev(G) are 1.
  static FunctionMetrics counting(std::uint32_t file);

  void count_operator(OperatorKind kind);
  void count_operand(std::string_view spelling);
  // Takes the sets' sizes (and drops the sets), then volume, level and
  // effort. Without the sets (finalised already, or read from a map) it
  // changes nothing.
  void finalise();
};

class MetricManager;

// A class (or struct, union) and, under "{file}" + the file name, the free
// functions of one source file.
using ClassKey = std::pair<std::string, std::string>;  // name, source file name

class ClassMetrics {
 public:
  ClassMetrics(MetricManager& owner, std::string class_name, std::string file_name, std::uint32_t file,
               std::uint32_t line, int access);

  std::string name;
  std::string source_file;
  std::uint32_t file_number;
  std::uint32_t line_number;
  std::map<ClassKey, ClassMetrics*> children;
  std::map<ClassKey, ClassMetrics*> parents;
  std::map<std::pair<std::uint32_t, std::string>, FunctionMetrics*> methods;
  MetricManager* owner;
  int current_access;
  std::uint32_t public_members = 0;
  std::uint32_t protected_members = 0;
  std::uint32_t private_members = 0;
  // False for a class that readers met only as a parent or child: its
  // data-member counts say nothing yet.
  bool recorded = true;

  ClassKey key() const { return {name, source_file}; }
  std::uint32_t data_members() const { return public_members + protected_members + private_members; }
  // A link already made is not made twice.
  void add_parent(ClassMetrics& parent) { parents.emplace(parent.key(), &parent); }
  void add_child(ClassMetrics& child) { children.emplace(child.key(), &child); }
  void add_method(FunctionMetrics& function) { methods.emplace(std::make_pair(function.number, function.name), &function); }
  // One data member under the current access.
  void count_data_member();

  // 0 without parents, else 1 + the deepest parent's depth.
  unsigned depth() const;
  // 0 without children, else 1 + the highest child's height.
  unsigned height() const;
  // Every class that derives from this one, directly or not, once.
  unsigned number_of_children() const;
};

// A base name as the class table knows it: blanks removed, then template
// argument lists, innermost first ("B < C < int > >" gives "B").
std::string normalised_base_name(std::string_view written);

// A function's name qualified with the scope that encloses its definition,
// unless the name is qualified already.
std::string qualified_function_name(std::string_view name, std::string_view scope);

// A free function's name has no "::" before its first "(".
bool is_free_function(std::string_view name);

class MetricManager {
 public:
  MetricManager() = default;
  MetricManager(const MetricManager&) = delete;
  MetricManager& operator=(const MetricManager&) = delete;

  // ---- the parser's hooks ----
  // A new function becomes current; one that was current before it (a
  // function nested in another's body) goes on counting once it ends.
  void start_function(std::uint32_t file_number);
  // Enters the current function in the function table under `number` with
  // its qualified name and makes it a method of the class that `scope`
  // names. Nothing without a current function.
  void end_function(std::uint32_t number, std::string_view name, std::string_view scope);
  // Whether end_function made the function a method of a class.
  bool is_method(std::uint32_t number) const { return methods_.count(number) != 0; }
  void count_operator(OperatorKind kind) {
    if (!open_.empty()) open_.back()->count_operator(kind);
  }
  void count_operand(std::string_view spelling) {
    if (!open_.empty()) open_.back()->count_operand(spelling);
  }
  void count_decision(std::uint32_t cyclomatic, std::uint32_t extended);
  void note_base_class(std::string_view written);
  // Creates the class (a class met again starts afresh) and links it to
  // the pending bases that are defined; clears them.
  ClassMetrics& begin_class(const std::string& name, const std::string& file_name, std::uint32_t line,
                            std::uint32_t file_number, int default_access);
  void set_access(std::string_view class_name, int access);
  void count_data_member(std::string_view class_name);

  // ---- queries ----
  FunctionMetrics* current_function() const { return open_.empty() ? nullptr : open_.back().get(); }
  FunctionMetrics* find_function(std::uint32_t number) const;
  // The class last begun under `name`; an unknown name leaves an empty
  // entry in the class table and gives null.
  ClassMetrics* class_named(std::string_view name);
  ClassMetrics* find_class(const std::string& name, const std::string& file_name) const;
  // The class of that identity, created with `line` when it is new (also
  // when only an empty entry existed); an existing class is left as it is.
  ClassMetrics& find_or_create_class(const std::string& name, const std::string& file_name, std::uint32_t line);

  // Entries without a class are null.
  const std::map<ClassKey, std::unique_ptr<ClassMetrics>>& classes() const { return classes_; }
  const std::map<std::uint32_t, std::unique_ptr<FunctionMetrics>>& functions() const { return functions_; }
  const std::vector<std::string>& pending_bases() const { return pending_bases_; }

  // ---- readers ----
  // Takes a function read from a map under the next free number.
  FunctionMetrics& add_function(FunctionMetrics function);
  std::uint32_t next_function_number() const;
  // Moves every class and function of `other` here: classes are found or
  // created under their identity, their parents, children and methods
  // added unless present, their data-member counts replaced. `other` is
  // left empty.
  void merge(MetricManager& other);
  void clear();

 private:
  std::map<ClassKey, std::unique_ptr<ClassMetrics>> classes_;
  std::map<std::uint32_t, std::unique_ptr<FunctionMetrics>> functions_;
  std::set<std::uint32_t> methods_;  // functions that end_function gave a class
  std::vector<std::unique_ptr<FunctionMetrics>> open_;  // the current function last
  std::vector<std::string> pending_bases_;
  std::map<std::string, ClassMetrics*, std::less<>> last_begun_;
  // Classes begun again: replaced in the table, kept for the links to them.
  std::vector<std::unique_ptr<ClassMetrics>> replaced_;
};

}  // namespace spanlight
