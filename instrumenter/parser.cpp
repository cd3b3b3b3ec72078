// The grammar's helpers: node building, declarations into scopes, function
// starts, error reports.
#include "parser.h"

#include <cstdio>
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
};

const Kinds& kinds() {
  static const Kinds k;
  return k;
}

bool has_typedef(const CPPGPNode* specifiers) {
  if (!specifiers) return false;
  if (specifiers->is_token()) return specifiers->kind == TYPEDEF;
  const Kinds& k = kinds();
  if (specifiers->kind != k.typed_declspecs && specifiers->kind != k.reserved_declspecs &&
      specifiers->kind != k.declmods)
    return false;
  for (std::size_t i = 0; i < specifiers->count; ++i)
    if (has_typedef(specifiers->children[i])) return true;
  return false;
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
  declare_list(declarators, has_typedef(specifiers));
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

void Parser::decision(CPPGPNode* expression) {
  if (expression) expression->set(kMarkDecision | kMarkCondition);
}

void Parser::logical(CPPGPNode* node, CPPGPNode* left, CPPGPNode* right) {
  node->set(kMarkCondition);
  left->set(kMarkCondition);
  right->set(kMarkCondition);
}

void Parser::negation(CPPGPNode*, CPPGPNode* operand) { operand->set(kMarkCondition); }

void Parser::pass_condition(CPPGPNode* node, CPPGPNode* inner) {
  if (inner->has(kMarkCondition)) node->set(kMarkCondition);
}

void Parser::recover_in_expression(std::size_t parser_depth) {
  // The error symbol stands at `parser_depth`; the states above the one
  // below it were discarded, and with them every scope they opened.
  scopes_.unwind_to(parser_depth >= 2 ? parser_depth - 2 : 0);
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
  if (state_.at_eof) return true;  // an unfinished last definition
  report_error();
  while (lexer_.next() > 0) {
  }
  return false;
}

}  // namespace spanlight
