// What the grammar's actions work with: the lexer, the node arena, the
// scopes, and the writer that each finished external definition goes to.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "class_prescan.h"
#include "cpp_node.h"
#include "lexer.h"
#include "scope.h"
#include "truth_table.h"

namespace spanlight {

// Receives each external definition once it is complete.
class DefinitionSink {
 public:
  virtual ~DefinitionSink() = default;
  virtual void definition(CPPGPNode* node) = 0;
};

class Parser {
 public:
  Parser(LexState& state, std::FILE* input, ScopeStack& scopes, DefinitionSink* sink);

  // Runs the grammar over the whole input: true on success (including an
  // error at the very end of the input, which drops the unfinished
  // definition); false after a reported parse error or a stack overflow.
  bool parse();

  // ---- used by the grammar's actions ----
  int lex(CPPGPNode** value);
  CPPGPNode* make(int kind, std::initializer_list<CPPGPNode*> children);
  CPPGPNode* empty(int kind);
  // Writes and frees a finished external definition. `lookahead` is the token
  // the parser has already read beyond it (or null); the returned node is
  // its copy, which survives the freeing.
  CPPGPNode* finish_definition(CPPGPNode* definition, CPPGPNode* lookahead);

  void open_scope(std::size_t parser_depth) { scopes_.open(parser_depth); }
  void close_scope() { scopes_.close(); }
  void unwind_scopes(std::size_t parser_depth) { scopes_.unwind_to(parser_depth); }
  // Enters the names of a declaration: type names when `specifiers` hold
  // `typedef`, ordinary identifiers otherwise.
  void declare(CPPGPNode* specifiers, CPPGPNode* declarators);
  void declare_identifier(CPPGPNode* name_token);
  // C++ only (C keeps struct tags apart from type names and opens nothing):
  // a class name becomes a type name of the current scope; a class body or a
  // namespace is a named scope, an unnamed namespace gets a unique name.
  bool cpp() const;
  void declare_class(const CPPGPNode* tag);
  // `head`: the tag, or a node whose entity is the tag; `bases`: the base
  // clause or null.
  void open_class(const CPPGPNode* head, const CPPGPNode* bases, std::size_t parser_depth);
  // Gives the class specifier its qualified name (C++) as its text.
  void close_class(CPPGPNode* specifier);
  void declare_members(CPPGPNode* specifiers, CPPGPNode* declarators);
  void declare_parameter(CPPGPNode* parameter);
  // Namespaces and `extern "C" {` blocks open at their head and close at a
  // `}` that stands where a definition could.
  void open_namespace(const CPPGPNode* name, bool is_inline);
  void open_block(bool is_namespace);
  bool close_block();
  void alias_namespace(const CPPGPNode* alias, const CPPGPNode* target);
  // `using A::name;` and `using namespace A;`
  void using_name(const CPPGPNode* name, const CPPGPNode* qualifier);
  void using_namespace(const CPPGPNode* name, const CPPGPNode* qualifier);
  // A template's parameter scope, from `template <` to the end of its
  // declaration.
  void open_template(std::size_t parser_depth);
  void declare_template_parameters(const CPPGPNode* parameters);
  void end_template();
  // The class scope a type names (`A`, `N::A<int>`), or null.
  Scope* scope_of_type(const CPPGPNode* type);
  // Before a function body: opens the scope of the parameters.
  void begin_function(CPPGPNode* declarator, std::size_t parser_depth);
  // After it: closes that scope and gives the marked node inside the body's
  // braces the function's name (its text) and name token (its entity).
  // The node between the braces also gets, as its extra value, the
  // qualified name of the class the function is a member of (C++).
  void end_function(CPPGPNode* body, const CPPGPNode* declarator);

  // Declarator bookkeeping: `node` takes the name (and parameter list) of
  // `from`; a function declarator takes its parameter list from `suffix`
  // unless the name already had one.
  CPPGPNode* named(CPPGPNode* node, const CPPGPNode* from);
  CPPGPNode* name(CPPGPNode* node, CPPGPNode* name_token) {
    node->entity = name_token;
    return node;
  }
  CPPGPNode* function_named(CPPGPNode* node, const CPPGPNode* direct, CPPGPNode* suffix);
  // The function's name for its record, kept with the definition's nodes.
  const char* function_name(const CPPGPNode* declarator);

  // Marks and condition trees for the decision and condition probes.
  // `&&` (`is_and`) or `||` over two operands:
  void logical(CPPGPNode* node, CPPGPNode* left, CPPGPNode* right, bool is_and);
  void negation(CPPGPNode* node, CPPGPNode* operand);
  // Parentheses pass their inner expression's condition up.
  void pass_condition(CPPGPNode* node, CPPGPNode* inner);
  // The controlling expression of `if`, `while`, `do`, `for` and the first
  // operand of `?:`; its condition tree's leaves get the condition probes.
  void decision(CPPGPNode* expression);
  // `if (condition) when_true else when_false` and `condition ? when_true :
  // when_false` (`when_false` null for an `if` without `else`): the decision,
  // unless a branch runs in no passing test.
  void selection(CPPGPNode* condition, CPPGPNode* when_true, CPPGPNode* when_false);
  // A subtree that the compiler evaluates, or never runs: no decision or
  // condition probe inside it.
  void quiet(CPPGPNode* node) {
    if (node) node->set(kMarkQuiet);
  }
  // No probe of any kind inside: code that runs in no passing test, or only
  // where the compiler has folded it away.
  void unprobed(CPPGPNode* node) {
    if (node) node->set(kMarkUnprobed);
  }
  // A call `callee ( arguments )`: builtins that need constant arguments or
  // ask whether something is constant.
  void call(CPPGPNode* node, CPPGPNode* arguments);
  // `( { ... } )`: its last statement gives the expression's value.
  void statement_expression(CPPGPNode* compound);

  // Error recovery. Every value that bison discards (popped off the stack or
  // dropped as lookahead) comes here; the expression-level error production
  // then builds its node over all of them in source order, so that the
  // output keeps every input token.
  void discarded(CPPGPNode* value, const char* why);
  // The expression-level error production: closes the scopes whose opening
  // the error discarded (`parser_depth`: the stack depth of `error`) and
  // returns the recovered node.
  CPPGPNode* recover_in_expression(int kind, std::size_t parser_depth);

  void note_syntax_error();
  // A construct the language does not have: reported as a parse error.
  void reject_construct();
  // The top-level error production: reports the error unless it happened at
  // the very end of the input; reads and drops the rest of the input.
  bool top_level_error();

  ScopeStack& scopes() { return scopes_; }
  LexState& lex_state() { return state_; }
  const NodeCounters& node_counters() const { return factory_.counters(); }

 private:
  void declare_list(CPPGPNode* node, bool type_name);
  void alias_class(CPPGPNode* specifiers, CPPGPNode* declarators);
  TruthTable* condition_of(CPPGPNode* node);
  void declare_parameters(CPPGPNode* node);
  void report_error();

  LexState& state_;
  Lexer lexer_;
  ScopeStack& scopes_;
  DefinitionSink* sink_;
  Arena arena_;
  NodeFactory factory_;
  unsigned unnamed_namespaces_ = 0;
  ClassPrescan prescan_;
  std::vector<bool> top_blocks_;           // open namespaces (true) and linkage blocks
  std::vector<bool> function_qualifiers_;  // whether begin_function pushed a class scope
  std::vector<bool> pushed_qualifiers_;    // whether open_class pushed an enclosing class
  std::string template_function_;          // the function a template declares
  std::size_t template_depth_ = 0;         // scope depth of the innermost template's parameters
  void note_template_function(const char* name);
  bool error_seen_ = false;
  bool error_at_eof_ = false;
  bool error_reported_ = false;
  // Discarded values since the last recovered node: popped ones in pop
  // order (the reverse of the source order), lookaheads in source order.
  std::vector<CPPGPNode*> popped_;
  std::vector<CPPGPNode*> dropped_;
};

// The grammar symbol of a nonterminal by its name; std::logic_error if the
// grammar has none, so that a walk looking for a renamed rule fails at once.
int symbol_kind(std::string_view name);

// The name of a node's kind, for tests and dumps: a token name such as
// "IDENTIFIER" or a grammar symbol such as "declaration".
const char* node_kind_name(const CPPGPNode* node);
// The tree below `node` as an indented text, one node a line.
std::string dump_tree(const CPPGPNode* node);

}  // namespace spanlight
