// The scopes of the translation unit: which names are type names where. The
// lexer asks them to tell TYPEDEFname from IDENTIFIER.
//
// C needs only a stack of block scopes. C++ adds named scopes (classes and
// namespaces) that outlive their braces, because a qualifier names them
// again later (`std::string`, `A::iterator`, the body of `void A::f()`);
// they are kept by their enclosing scope under their name, and a reopened
// namespace continues the same table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lexer.h"
#include "name_table.h"

namespace spanlight {

class Scope {
 public:
  enum Declared { kNone = 0, kTypeName = 1, kIdentifier = 2, kTemplateName = 3 };
  enum Kind { kBlock, kClass, kNamespace, kTemplateParameters };

  Declared declared(std::string_view name) const {
    return static_cast<Declared>(names_.find(name, kNone));
  }
  Declared declared(std::string_view name, std::uint32_t hash) const {
    return static_cast<Declared>(names_.find(name, hash, kNone));
  }
  void declare(std::string_view name, Declared what) { names_.set(name, what); }

  // For the names of functions defined inside named scopes (C++).
  const std::string& name() const { return name_; }
  // Classes and namespaces: the name with those of the enclosing ones,
  // joined by "::".
  const std::string& full_name() const { return full_name_; }
  Kind kind() const { return kind_; }
  bool template_parameters() const { return kind_ == kTemplateParameters; }
  // A named scope declared directly in this one, or null.
  Scope* child(const std::string& name) const {
    auto it = children_.find(name);
    return it == children_.end() ? nullptr : it->second;
  }
  // Scopes whose names this one also sees: base classes, namespaces named
  // by `using namespace`, inline namespaces.
  void add_visible(Scope* other) {
    if (other && other != this) visible_.push_back(other);
  }
  // Another name for a named scope (`namespace fs = a::b;`, `using A::B;`).
  void add_child(const std::string& name, Scope* scope) {
    if (scope) children_[name] = scope;
  }

 private:
  friend class ScopeStack;
  NameTable names_{8};
  std::string name_;
  std::string full_name_;
  Kind kind_ = kBlock;
  std::unordered_map<std::string, Scope*> children_;
  std::vector<Scope*> visible_;
};

// Where the lexer stands in a qualified name such as `A<int>::B::`.
struct QualifierState {
  Scope* scope = nullptr;      // the scope the last `::` named (null: unknown)
  bool after_colons = false;   // the previous token was `::` (or `:: template`)
  std::string pending;         // the type name before a possible `::`
  bool pending_chained = false;  // that name followed a `::`
  bool typename_chain = false;   // `typename A::B::C`: every word a type name
  bool just_typename = false;    // the previous token was `typename`
  bool template_word = false;    // after `template`: the next word takes `<`
  bool after_member = false;     // after `.` or `->`
  int paren_depth = 0;           // inside template arguments: open ( and [
};

class ScopeStack : public TypeNameOracle {
 public:
  ScopeStack();

  // The global scope is the bottom one and is never closed.
  Scope& global() { return *stack_[0].scope; }
  Scope& current() { return *stack_.back().scope; }
  std::size_t depth() const { return stack_.size(); }

  // Opens a block scope; `parser_depth` is the parser's stack depth at that
  // point, so that error recovery can close what the discarded states opened.
  Scope& open(std::size_t parser_depth, std::string name = {});
  // Opens (or reopens) the named scope `name` of the scope where names are
  // declared now; a class or namespace name is a type name there.
  Scope& open_named(std::size_t parser_depth, const std::string& name, Scope::Kind kind);
  // The same without opening it: a class declared before its definition.
  Scope& named_scope(const std::string& name, Scope::Kind kind);
  // Opens the scope of a template's parameters.
  Scope& open_template(std::size_t parser_depth);
  // Makes an existing named scope current again (the class of `A::f`'s body).
  void push(Scope* scope, std::size_t parser_depth);
  void close();
  // Closes every scope opened at a parser depth above `parser_depth`.
  void unwind_to(std::size_t parser_depth);

  // Declarations go to the innermost scope that is not a template's
  // parameter list; the parameters themselves go there with
  // declare_template_parameter.
  Scope& declaring();
  void declare_type(std::string_view name) { declaring().declare(name, Scope::kTypeName); }
  void declare_identifier(std::string_view name);
  void declare_template_name(std::string_view name);
  // A member function template of some class: after `.` or `->` its name
  // takes `<` as template arguments (`s.as<long>()`), whatever the object.
  bool is_member_template(std::string_view name) const override {
    return member_templates_.find(name, -1) != -1;
  }
  void declare_template_parameter(std::string_view name) { current().declare(name, Scope::kTypeName); }

  bool is_type_name(std::string_view name, std::uint32_t hash, int last_token) override;
  bool is_type_name(std::string_view name) { return is_type_name(name, NameTable::hash_of(name), 0); }
  WordClass classify(std::string_view name, std::uint32_t hash, int last_token, bool before_paren) override;
  void saw_token(int code, std::string_view text) override;
  // The scope that the `::` just read names (null when unknown).
  Scope* qualifier() const { return qualifier_.after_colons ? qualifier_.scope : nullptr; }

  // Names of the open named scopes, outermost first, joined by "::".
  std::string qualified_prefix() const;
  // The innermost class being defined (or whose member function body this
  // is), or null.
  const Scope* innermost_class() const;
  // The named scope `name` as seen from the current scope, or null.
  Scope* find_scope(const std::string& name) const;

 private:
  struct Entry {
    Scope* scope;
    std::size_t parser_depth;
  };
  Scope::Declared lookup(const Scope& scope, std::string_view name, std::uint32_t hash, int depth) const;
  Scope* child_of(const Scope& scope, const std::string& name, int depth) const;

  std::vector<Entry> stack_;
  std::vector<std::unique_ptr<Scope>> pool_;   // block scopes, reused by depth
  std::vector<std::unique_ptr<Scope>> named_;  // classes and namespaces: live for the run
  QualifierState qualifier_;
  NameTable member_templates_{16};
  // The names whose template arguments are open, innermost last: the state
  // to go on with after their `>`.
  std::vector<QualifierState> open_arguments_;

  void follow_member_parameters(int code);
  Scope* member_ = nullptr;           // the class of a qualified name just read
  bool member_before_paren_ = false;  // its parameters' `(` comes next
  std::size_t paren_depth_ = 0;
  // Parameter lists of members defined outside their class, innermost last:
  // the class and the depth of the list's `(`.
  std::vector<std::pair<Scope*, std::size_t>> parameter_scopes_;
};

}  // namespace spanlight
