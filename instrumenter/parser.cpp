// The grammar's helpers: node building, declarations into scopes, function
// starts, error reports.
#include "parser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "decision_rules.h"
#include "function_name.h"
#include "grammar.hpp"

namespace spanlight {
namespace {

// Grammar symbols the helpers look for, found once by name.
struct Kinds {
  int typed_declspecs = symbol_kind("typed_declspecs");
  int reserved_declspecs = symbol_kind("reserved_declspecs");
  int declmods = symbol_kind("declmods");
  int initdecls = symbol_kind("initdecls");
  int notype_initdecls = symbol_kind("notype_initdecls");
  int function_suffix = symbol_kind("function_suffix");
  int parameter_type_list = symbol_kind("parameter_type_list");
  int parameter_list = symbol_kind("parameter_list");
  int identifier_list = symbol_kind("identifier_list");
  int block_items = symbol_kind("block_items");
  int expression_statement = symbol_kind("expression_statement");
  int member_declarators = symbol_kind("member_declarators");
  int notype_member_declarators = symbol_kind("notype_member_declarators");
  int argument_list = symbol_kind("argument_list");
  int primary_expression = symbol_kind("primary_expression");
  int function_body = symbol_kind("function_body");
  int template_args = symbol_kind("template_args");
  int angle_item = symbol_kind("angle_item");
  int nested_name = symbol_kind("nested_name");
};

const Kinds& kinds() {
  static const Kinds k;
  return k;
}

// Whether the declaration specifiers hold the keyword `code`.
bool has_specifier(const CPPGPNode* specifiers, int code) {
  if (!specifiers) return false;
  if (specifiers->is_token()) return specifiers->kind == code;
  const Kinds& k = kinds();
  if (specifiers->kind != k.typed_declspecs && specifiers->kind != k.reserved_declspecs &&
      specifiers->kind != k.declmods)
    return false;
  for (std::size_t i = 0; i < specifiers->count; ++i)
    if (has_specifier(specifiers->children[i], code)) return true;
  return false;
}

// Builtins whose arguments the compiler evaluates (or must see as they are).
bool takes_constant_arguments(std::string_view name) {
  static const std::string_view kNames[] = {
      "__builtin_constant_p",  "__builtin_choose_expr", "__builtin_object_size", "__builtin_dynamic_object_size",
      "__builtin_classify_type", "__builtin_prefetch",  "__builtin_has_attribute",
  };
  for (std::string_view n : kNames)
    if (name == n) return true;
  return false;
}

// Calls that the compiler answers with a constant once it has inlined and
// folded: a branch over them must stay visible to it.
bool asks_for_constant(std::string_view name) {
  return name == "__builtin_constant_p" || name == "__builtin_va_arg_pack_len";
}

}  // namespace

Parser::Parser(LexState& state, std::FILE* input, ScopeStack& scopes, DefinitionSink* sink)
    : state_(state), lexer_(state, input), scopes_(scopes), sink_(sink), factory_(arena_) {
  // C++: the nested types of every class body, before the parse needs them.
  const long start = state.cpp && input ? std::ftell(input) : -1;
  if (start < 0) return;
  std::string text;
  char block[16384];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, input)) > 0) text.append(block, n);
  if (std::fseek(input, start, SEEK_SET) == 0) prescan_.scan(text);
}

int Parser::lex(CPPGPNode** value) {
  const int code = lexer_.next();
  *value = code > 0 ? factory_.token(code, state_.token_text, static_cast<std::size_t>(state_.token_length),
                                     state_.token_line)
                    : nullptr;
  // The scope a `::` names, for the body of `A::f` and for base classes.
  if (code == CLCL) (*value)->extra = scopes_.qualifier();
  // A comment before a label stays with it: the compiler reads "fall through" there.
  if (__builtin_expect(!state_.label_comment.empty(), 0) && (code == CASE || code == DEFAULT))
    (*value)->extra = const_cast<char*>(factory_.arena().copy(state_.label_comment.data(), state_.label_comment.size()));
  return code;
}

CPPGPNode* Parser::make(int kind, std::initializer_list<CPPGPNode*> children) {
  CPPGPNode* kept[16];
  std::size_t n = 0;
  for (CPPGPNode* c : children)
    if (c) kept[n++] = c;
  return factory_.node(kind, kept, n, state_.token_line);
}

CPPGPNode* Parser::empty(int kind) { return factory_.node(kind, nullptr, 0, state_.token_line); }

CPPGPNode* Parser::finish_definition(CPPGPNode* definition, CPPGPNode* lookahead) {
  if (sink_ && definition) sink_->definition(definition);
  popped_.clear();
  dropped_.clear();
  if (!lookahead) {
    factory_.release_all();
    return nullptr;
  }
  // The lookahead's text lives in the arena too: copy it out and back.
  const std::string text(lookahead->text);
  const int code = lookahead->kind;
  const unsigned line = lookahead->line;
  factory_.release_all();
  return factory_.token(code, text.data(), text.size(), line);
}

CPPGPNode* Parser::named(CPPGPNode* node, const CPPGPNode* from) {
  node->entity = from->entity;
  node->extra = from->extra;
  return node;
}

CPPGPNode* Parser::function_named(CPPGPNode* node, const CPPGPNode* direct, CPPGPNode* suffix) {
  node->entity = direct->entity;
  node->extra = direct->extra ? direct->extra : suffix;
  return node;
}

void Parser::declare(CPPGPNode* specifiers, CPPGPNode* declarators) {
  const bool is_typedef = has_specifier(specifiers, TYPEDEF);
  declare_list(declarators, is_typedef);
  if (is_typedef) alias_class(specifiers, declarators);
  // Initializers of static storage are constant expressions.
  if (has_specifier(specifiers, STATIC) || has_specifier(specifiers, EXTERN) ||
      has_specifier(specifiers, C11_THREAD_LOCAL))
    quiet(declarators);
}

// The list of declarators nests to the left, one level per comma: walked
// without recursion.
void Parser::declare_list(CPPGPNode* node, bool type_name) {
  const Kinds& k = kinds();
  while (node) {
    CPPGPNode* item = node;
    node = nullptr;
    if (!item->entity &&
        (item->kind == k.initdecls || item->kind == k.notype_initdecls || item->kind == k.member_declarators ||
         item->kind == k.notype_member_declarators) &&
        item->count >= 3) {
      node = item->children[0];
      item = item->children[item->count - 1];
    }
    if (!item->entity) continue;
    const auto* name = static_cast<const CPPGPNode*>(item->entity);
    if (name->kind == CXX_CTOR_NAME) continue;  // the class's own name stays a type name
    if (type_name) {
      scopes_.declare_type(name->text);
    } else {
      scopes_.declare_identifier(name->text);
      if (item->extra) note_template_function(name->text);
    }
  }
}

void Parser::declare_members(CPPGPNode* specifiers, CPPGPNode* declarators) {
  if (!cpp()) return;
  const bool is_typedef = has_specifier(specifiers, TYPEDEF);
  declare_list(declarators, is_typedef);
  if (is_typedef) alias_class(specifiers, declarators);
}

// `typedef basic_string<char> string;`: `string::` names the class.
void Parser::alias_class(CPPGPNode* specifiers, CPPGPNode* declarators) {
  if (!cpp() || !declarators || !declarators->entity || declarators->extra) return;
  if (Scope* named = scope_of_type(specifiers))
    scopes_.declaring().add_child(static_cast<const CPPGPNode*>(declarators->entity)->text, named);
}

void Parser::declare_identifier(CPPGPNode* name_token) {
  if (name_token && name_token->is_token()) scopes_.declare_identifier(name_token->text);
}

void Parser::declare_parameters(CPPGPNode* node) {
  if (!node) return;
  if (node->is_token()) {
    if (node->kind == IDENTIFIER) scopes_.declare_identifier(node->text);
    return;
  }
  if (node->entity) {
    scopes_.declare_identifier(static_cast<const CPPGPNode*>(node->entity)->text);
    return;
  }
  const Kinds& k = kinds();
  if (node->kind != k.function_suffix && node->kind != k.parameter_type_list && node->kind != k.parameter_list &&
      node->kind != k.identifier_list && node->kind != k.argument_list && node->kind != k.primary_expression)
    return;
  for (std::size_t i = 0; i < node->count; ++i) declare_parameters(node->children[i]);
}

void Parser::declare_parameter(CPPGPNode* parameter) {
  if (parameter && parameter->entity) scopes_.declare_identifier(static_cast<const CPPGPNode*>(parameter->entity)->text);
}

// ---- C++ scopes

namespace {

// The scope a qualified name's last `::` names (null: none or unknown), and
// the type name after it, looking past template arguments.
const CPPGPNode* last_type_name(const CPPGPNode* node, Scope** qualifier) {
  if (!node) return nullptr;
  if (node->is_token()) {
    if (node->kind == CLCL) *qualifier = static_cast<Scope*>(node->extra);
    return node->kind == TYPEDEFname || node->kind == CXX_CTOR_NAME ? node : nullptr;
  }
  const Kinds& k = kinds();
  if (node->kind == k.template_args) return nullptr;
  const CPPGPNode* found = nullptr;
  for (std::size_t i = 0; i < node->count; ++i) {
    Scope* q = nullptr;
    const CPPGPNode* name = last_type_name(node->children[i], &q);
    if (q) {
      *qualifier = q;
      found = nullptr;
    }
    if (name) found = name;
  }
  return found;
}

// The last `::` of a declarator's name (`A::f`, `A<T>::f`), or null when the
// name is not qualified; its extra value is the scope it names (null when
// unknown), the scope of `A::f`'s body.
const CPPGPNode* last_colons(const CPPGPNode* node) {
  if (!node) return nullptr;
  if (node->is_token()) return node->kind == CLCL ? node : nullptr;
  const Kinds& k = kinds();
  if (node->kind == k.function_suffix || node->kind == k.template_args) return nullptr;
  const CPPGPNode* found = nullptr;
  for (std::size_t i = 0; i < node->count; ++i)
    if (const CPPGPNode* colons = last_colons(node->children[i])) found = colons;
  return found;
}

Scope* scope_named_by(const CPPGPNode* colons) { return colons ? static_cast<Scope*>(colons->extra) : nullptr; }

}  // namespace

Scope* Parser::scope_of_type(const CPPGPNode* type) {
  Scope* qualifier = nullptr;
  const CPPGPNode* name = last_type_name(type, &qualifier);
  if (!name) return nullptr;
  const std::string text(name->text);
  if (qualifier) return qualifier->child(text);
  return scopes_.find_scope(text);
}

void Parser::open_block(bool is_namespace) { top_blocks_.push_back(is_namespace); }

bool Parser::close_block() {
  if (top_blocks_.empty()) return false;
  if (top_blocks_.back()) scopes_.close();
  top_blocks_.pop_back();
  return true;
}

void Parser::alias_namespace(const CPPGPNode* alias, const CPPGPNode* target) {
  if (!alias || !target || !target->text) return;
  scopes_.declare_type(alias->text);
  if (Scope* s = scopes_.find_scope(target->text)) scopes_.declaring().add_child(alias->text, s);
}

void Parser::using_name(const CPPGPNode* name, const CPPGPNode* qualifier) {
  if (!name || !name->text) return;
  if (name->kind == TYPEDEFname) {
    scopes_.declare_type(name->text);
    Scope* q = nullptr;
    last_type_name(qualifier, &q);
    if (q)
      if (Scope* s = q->child(name->text)) scopes_.declaring().add_child(name->text, s);
  } else {
    scopes_.declare_identifier(name->text);
  }
}

void Parser::using_namespace(const CPPGPNode* name, const CPPGPNode* qualifier) {
  if (!name || !name->text) return;
  Scope* q = nullptr;
  last_type_name(qualifier, &q);
  Scope* s = q ? q->child(name->text) : scopes_.find_scope(name->text);
  scopes_.declaring().add_visible(s);
}

void Parser::open_template(std::size_t parser_depth) {
  scopes_.open_template(parser_depth);
  template_function_.clear();
  template_depth_ = scopes_.depth();
}

// A function declared right in a template's scope (not a member function of
// a class template) is a function template.
void Parser::note_template_function(const char* name) {
  if (template_function_.empty() && scopes_.depth() == template_depth_) template_function_ = name;
}

// `class T`, `typename T = X`, `template <class> class TT`: the words after
// `class` or `typename` at the outer level are type names.
void Parser::declare_template_parameters(const CPPGPNode* parameters) {
  std::vector<const CPPGPNode*> tokens;
  std::vector<const CPPGPNode*> pending{parameters};
  const Kinds& k = kinds();
  while (!pending.empty()) {
    const CPPGPNode* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    if (n->is_token()) {
      tokens.push_back(n);
      continue;
    }
    // Nested template heads and arguments declare nothing here.
    if (n->kind == k.template_args || (n->kind == k.angle_item && n->count > 1)) continue;
    for (std::size_t i = n->count; i-- > 0;) pending.push_back(n->children[i]);
  }
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    const int key = tokens[i]->kind;
    const int word = tokens[i + 1]->kind;
    if ((key == CLASS || key == TYPENAME) && (word == TYPEDEFname || word == IDENTIFIER)) {
      const int after = i + 2 < tokens.size() ? tokens[i + 2]->kind : static_cast<int>(COMMA);
      if (after == COMMA || after == ASSIGN) scopes_.declare_template_parameter(tokens[i + 1]->text);
    }
  }
}

void Parser::end_template() {
  scopes_.close();
  // A function template's name takes template arguments where it is used.
  if (!template_function_.empty()) scopes_.declare_template_name(template_function_);
  template_function_.clear();
}

bool Parser::cpp() const { return state_.cpp; }

void Parser::declare_class(const CPPGPNode* tag) {
  if (!cpp() || !tag) return;
  // `struct A<int>` and `struct N::A` declare nothing new; `struct A;`
  // gives A its scope already, for `typedef A<char> B;` before A's body.
  // A class already in sight is only named again (`friend class A;`).
  if (tag->is_token() && !scopes_.find_scope(tag->text)) scopes_.named_scope(tag->text, Scope::kClass);
}

void Parser::open_class(const CPPGPNode* head, const CPPGPNode* bases, std::size_t parser_depth) {
  if (!cpp()) return;
  const CPPGPNode* tag = head && !head->is_token() ? static_cast<const CPPGPNode*>(head->entity) : head;
  if (!tag || !tag->text) {
    scopes_.open(parser_depth);
    return;
  }
  // A nested class defined outside its class (`struct A::B { }`) opens in A.
  Scope* qualifier = head->is_token() ? nullptr : scope_named_by(last_colons(head));
  if (qualifier) scopes_.push(qualifier, parser_depth);
  Scope& s = scopes_.open_named(parser_depth, tag->text, Scope::kClass);
  if (const std::vector<std::string>* nested = prescan_.nested_types(prescan_key(s.full_name())))
    for (const std::string& name : *nested)
      if (s.declared(name) == Scope::kNone) s.declare(name, Scope::kTypeName);
  if (qualifier) pushed_qualifiers_.push_back(true);
  else pushed_qualifiers_.push_back(false);
  // The base classes' names are seen from the class; each base specifier
  // gets the qualified name of its class as its text (the metrics' parents).
  std::vector<CPPGPNode*> pending{const_cast<CPPGPNode*>(bases)};
  const Kinds& k = kinds();
  const int base_specifier = symbol_kind("base_specifier");
  while (!pending.empty()) {
    CPPGPNode* n = pending.back();
    pending.pop_back();
    if (!n || n->is_token() || n->kind == k.template_args) continue;
    if (n->kind == base_specifier) {
      if (Scope* base = scope_of_type(n)) {
        s.add_visible(base);
        n->text = factory_.arena().copy(base->full_name().data(), base->full_name().size());
      }
      continue;
    }
    for (std::size_t i = 0; i < n->count; ++i) pending.push_back(n->children[i]);
  }
}

void Parser::close_class(CPPGPNode* specifier) {
  if (!cpp()) return;
  const std::string& name = scopes_.current().full_name();
  if (specifier && !name.empty()) specifier->text = factory_.arena().copy(name.data(), name.size());
  scopes_.close();
  if (!pushed_qualifiers_.empty()) {
    if (pushed_qualifiers_.back()) scopes_.close();
    pushed_qualifiers_.pop_back();
  }
}

// Namespaces stay open over the definitions that follow, up to their `}`;
// their scopes are unwound by no error recovery (parser depth 0).
void Parser::open_namespace(const CPPGPNode* name, bool is_inline) {
  const std::string text = name && name->text ? std::string(name->text)
                                              : "__UniqueNamespace__" + std::to_string(unnamed_namespaces_++);
  Scope& enclosing = scopes_.declaring();
  Scope& s = scopes_.open_named(0, text, Scope::kNamespace);
  if (is_inline || !name) enclosing.add_visible(&s);
  open_block(true);
}

void Parser::begin_function(CPPGPNode* declarator, std::size_t parser_depth) {
  // The body of `A::f` sees the names of A; `A::f` declares nothing here.
  const CPPGPNode* colons = cpp() ? last_colons(declarator) : nullptr;
  Scope* qualifier = scope_named_by(colons);
  if (declarator && declarator->entity && !colons) {
    auto* name = static_cast<CPPGPNode*>(declarator->entity);
    if (name->kind != CXX_CTOR_NAME) declare_identifier(name);
    if (name->kind != CXX_CTOR_NAME && name->text) note_template_function(name->text);
  }
  if (qualifier) scopes_.push(qualifier, parser_depth);
  function_qualifiers_.push_back(qualifier != nullptr);
  scopes_.open(parser_depth);
  if (declarator) declare_parameters(static_cast<CPPGPNode*>(declarator->extra));
}

void Parser::end_function(CPPGPNode* body, const CPPGPNode* declarator) {
  scopes_.close();
  if (!function_qualifiers_.empty()) {
    if (function_qualifiers_.back()) scopes_.close();
    function_qualifiers_.pop_back();
  }
  // A function try block holds the body.
  const Kinds& k = kinds();
  if (body->kind != k.function_body)
    for (std::size_t i = 0; i < body->count; ++i)
      if (body->children[i]->kind == k.function_body) body = body->children[i];
  // The marked node between the braces.
  CPPGPNode* block = body->count == 3 ? body->children[1] : body;
  if (cpp()) {
    const Scope* owner = nullptr;
    if (const CPPGPNode* colons = last_colons(declarator)) {
      owner = scope_named_by(colons);
    } else {
      const Scope& around = scopes_.declaring();
      if (around.kind() == Scope::kClass) owner = &around;
    }
    if (owner && owner->kind() == Scope::kClass)
      block->extra = const_cast<char*>(factory_.arena().copy(owner->full_name().data(), owner->full_name().size()));
  }
  block->text = function_name(declarator);
  block->entity = declarator->entity;
}

const char* Parser::function_name(const CPPGPNode* declarator) {
  const std::string name = build_function_name(declarator, scopes_.qualified_prefix());
  return factory_.arena().copy(name.data(), name.size());
}

// A condition's tree: the one its node already carries (`&&`, `||`, `!`,
// parentheses over them), otherwise a new atomic condition of the node.
TruthTable* Parser::condition_of(CPPGPNode* node) {
  if (!node->table) node->table = atomic_table(arena_, node);
  return node->table;
}

void Parser::logical(CPPGPNode* node, CPPGPNode* left, CPPGPNode* right, bool is_and) {
  node->set(kMarkCondition);
  left->set(kMarkCondition);
  right->set(kMarkCondition);
  TruthTable* a = condition_of(left);
  TruthTable* b = condition_of(right);
  node->table = is_and ? and_table(arena_, a, b) : or_table(arena_, a, b);
}

void Parser::negation(CPPGPNode* node, CPPGPNode* operand) {
  operand->set(kMarkCondition);
  node->table = negated_table(arena_, condition_of(operand));
}

void Parser::pass_condition(CPPGPNode* node, CPPGPNode* inner) {
  if (inner->has(kMarkCondition)) node->set(kMarkCondition);
  node->table = inner->table;
}

// The decision's conditions are the leaves of its condition tree: operands
// of `&&`, `||` and `!` that are none of these, seen through parentheses.
// Anything else (a call, an assignment, a comparison) is one atomic
// condition, whatever `&&` or `||` it holds inside. A decision the compiler
// settles can never go both ways: no probe; nor is a constant operand of
// `&&` or `||` a condition.
void Parser::decision(CPPGPNode* expression) {
  if (!expression || expression->is_token() || expression->has(kMarkFolded) || is_constant_expression(expression))
    return;
  const TruthTable* all_conditions = condition_of(expression);
  const TruthTable* conditions = without_constant_conditions(arena_, all_conditions);
  if (!conditions) return;
  expression->table = const_cast<TruthTable*>(conditions);
  expression->set(kMarkDecision | kMarkCondition);
  if (conditions != all_conditions) expression->set(kMarkConstantOperands);
  for_each_condition(conditions, [](CPPGPNode* leaf) { leaf->set(kMarkAtomicCondition); });
}

// The constant branch of `if (__builtin_constant_p (x))` runs only where the
// compiler has already folded it, and a branch that only reports a failed
// assertion runs in no passing test: neither has probes, and the decision
// over an assertion is none.
void Parser::selection(CPPGPNode* condition, CPPGPNode* when_true, CPPGPNode* when_false) {
  if (when_true && needs_constant_answer(condition)) unprobed(when_true);
  const bool fails_true = when_true && only_calls_failure(when_true);
  const bool fails_false = when_false && only_calls_failure(when_false);
  if (fails_true) unprobed(when_true);
  if (fails_false) unprobed(when_false);
  if (!fails_true && !fails_false) decision(condition);
}

void Parser::call(CPPGPNode* node, CPPGPNode* arguments) {
  const std::string_view name = called_name(node);
  if (name.empty()) return;
  if (arguments && takes_constant_arguments(name)) quiet(arguments);
  if (asks_for_constant(name)) node->set(kMarkFolded);
}

void Parser::statement_expression(CPPGPNode* compound) {
  if (!compound || compound->count != 3) return;  // `{ }`
  CPPGPNode* items = compound->children[1];
  const Kinds& k = kinds();
  CPPGPNode* last = items->kind == k.block_items && items->count ? items->children[items->count - 1] : items;
  if (!last->is_token() && last->kind == k.expression_statement) last->set(kMarkValueStatement);
}

void Parser::discarded(CPPGPNode* value, const char* why) {
  if (!value) return;
  // Lookaheads are dropped with "Error: discarding"; everything else was
  // popped off the stack.
  if (std::strcmp(why, "Error: discarding") == 0)
    dropped_.push_back(value);
  else
    popped_.push_back(value);
}

CPPGPNode* Parser::recover_in_expression(int kind, std::size_t parser_depth) {
  // The error symbol stands at `parser_depth`; the states above the one
  // below it were discarded, and with them every scope they opened.
  scopes_.unwind_to(parser_depth >= 2 ? parser_depth - 2 : 0);
  // Everything popped lay on the stack, before every dropped lookahead.
  std::vector<CPPGPNode*> kept(popped_.rbegin(), popped_.rend());
  kept.insert(kept.end(), dropped_.begin(), dropped_.end());
  popped_.clear();
  dropped_.clear();
  // A node holds at most 65535 children: a longer run nests.
  constexpr std::size_t kMost = 60000;
  while (kept.size() > kMost) {
    std::vector<CPPGPNode*> folded;
    for (std::size_t i = 0; i < kept.size(); i += kMost)
      folded.push_back(factory_.node(kind, kept.data() + i, std::min(kMost, kept.size() - i), state_.token_line));
    kept.swap(folded);
  }
  return factory_.node(kind, kept.data(), kept.size(), state_.token_line);
}

void Parser::note_syntax_error() {
  error_seen_ = true;
  error_at_eof_ = state_.at_eof;
}

void Parser::report_error() {
  std::fprintf(stderr, "\n%s :\n", "Parse Error");
  std::fprintf(stderr, "\"%s\":%d\n", state_.file_name.c_str(), state_.file_line);
  std::fprintf(stderr, "%s\n", state_.line_text);
  std::fprintf(stderr, "%*s\n", state_.line_length, "^");
  error_reported_ = true;
}

void Parser::reject_construct() {
  error_seen_ = true;
  report_error();
  while (lexer_.next() > 0) {
  }
}

bool Parser::top_level_error() {
  popped_.clear();
  dropped_.clear();
  if (state_.at_eof) return true;  // an unfinished last definition
  report_error();
  while (lexer_.next() > 0) {
  }
  return false;
}

}  // namespace spanlight
