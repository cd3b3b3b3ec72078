// The scopes of the translation unit: which names are type names where. The
// lexer asks them to tell TYPEDEFname from IDENTIFIER.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lexer.h"
#include "name_table.h"

namespace spanlight {

class Scope {
 public:
  enum Declared { kNone = 0, kTypeName = 1, kIdentifier = 2 };

  Declared declared(std::string_view name) const {
    return static_cast<Declared>(names_.find(name, kNone));
  }
  Declared declared(std::string_view name, std::uint32_t hash) const {
    return static_cast<Declared>(names_.find(name, hash, kNone));
  }
  void declare(std::string_view name, Declared what) { names_.set(name, what); }

  // For the names of functions defined inside named scopes (C++).
  const std::string& name() const { return name_; }
  bool template_parameters() const { return template_parameters_; }

 private:
  friend class ScopeStack;
  NameTable names_{8};
  std::string name_;
  bool template_parameters_ = false;
  std::size_t parser_depth_ = 0;  // parser stack depth when opened
};

class ScopeStack : public TypeNameOracle {
 public:
  ScopeStack();

  // The global scope is the bottom one and is never closed.
  Scope& global() { return *scopes_[0]; }
  Scope& current() { return *scopes_[depth_ - 1]; }
  std::size_t depth() const { return depth_; }

  // Opens a scope; `parser_depth` is the parser's stack depth at that point,
  // so that error recovery can close what the discarded states opened.
  Scope& open(std::size_t parser_depth, std::string name = {});
  void close();
  // Closes every scope opened at a parser depth above `parser_depth`.
  void unwind_to(std::size_t parser_depth);

  void declare_type(std::string_view name) { current().declare(name, Scope::kTypeName); }
  void declare_identifier(std::string_view name) { current().declare(name, Scope::kIdentifier); }

  bool is_type_name(std::string_view name, std::uint32_t hash, int last_token) override;
  bool is_type_name(std::string_view name) { return is_type_name(name, NameTable::hash_of(name), 0); }
  // Names of the open named scopes, outermost first, joined by "::".
  std::string qualified_prefix() const;

 private:
  std::vector<std::unique_ptr<Scope>> scopes_;  // kept for reuse beyond depth_
  std::size_t depth_ = 0;
};

}  // namespace spanlight
