// The grammar's helpers: node building, declarations into scopes, function
// starts, error reports.
#include "parser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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
    : state_(state), lexer_(state, input), scopes_(scopes), sink_(sink), factory_(arena_) {}

int Parser::lex(CPPGPNode** value) {
  const int code = lexer_.next();
  *value = code > 0 ? factory_.token(code, state_.token_text, static_cast<std::size_t>(state_.token_length),
                                     state_.token_line)
                    : nullptr;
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
  declare_list(declarators, has_specifier(specifiers, TYPEDEF));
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
    if (!item->entity && (item->kind == k.initdecls || item->kind == k.notype_initdecls) && item->count >= 3) {
      node = item->children[0];
      item = item->children[item->count - 1];
    }
    if (!item->entity) continue;
    const auto* name = static_cast<const CPPGPNode*>(item->entity);
    if (type_name)
      scopes_.declare_type(name->text);
    else
      scopes_.declare_identifier(name->text);
  }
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
      node->kind != k.identifier_list)
    return;
  for (std::size_t i = 0; i < node->count; ++i) declare_parameters(node->children[i]);
}

bool Parser::cpp() const { return state_.cpp; }

void Parser::declare_class(const CPPGPNode* tag) {
  if (cpp() && tag && tag->text) scopes_.declare_type(tag->text);
}

void Parser::open_class(const CPPGPNode* tag, std::size_t parser_depth) {
  if (!cpp()) return;
  declare_class(tag);
  scopes_.open(parser_depth, tag && tag->text ? tag->text : "");
}

void Parser::close_class() {
  if (cpp()) scopes_.close();
}

void Parser::open_namespace(const CPPGPNode* name, std::size_t parser_depth) {
  if (name && name->text) {
    scopes_.open(parser_depth, name->text);
    return;
  }
  scopes_.open(parser_depth, "__UniqueNamespace__" + std::to_string(unnamed_namespaces_++));
}

void Parser::begin_function(CPPGPNode* declarator, std::size_t parser_depth) {
  if (declarator && declarator->entity) declare_identifier(static_cast<CPPGPNode*>(declarator->entity));
  scopes_.open(parser_depth);
  if (declarator) declare_parameters(static_cast<CPPGPNode*>(declarator->extra));
}

void Parser::end_function(CPPGPNode* body, const CPPGPNode* declarator) {
  scopes_.close();
  // The marked node between the braces.
  CPPGPNode* block = body->count == 3 ? body->children[1] : body;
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
// condition, whatever `&&` or `||` it holds inside.
void Parser::decision(CPPGPNode* expression) {
  if (!expression || expression->is_token() || expression->has(kMarkFolded)) return;
  expression->set(kMarkDecision | kMarkCondition);
  for_each_condition(condition_of(expression), [](CPPGPNode* leaf) { leaf->set(kMarkAtomicCondition); });
}

void Parser::call(CPPGPNode* node, const CPPGPNode* callee, CPPGPNode* arguments) {
  if (!callee || callee->is_token() || callee->count != 1 || !callee->children[0]->is_token() ||
      callee->children[0]->kind != IDENTIFIER)
    return;
  const std::string_view name(callee->children[0]->text, callee->children[0]->length);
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
