/*
 * Builds the name a function definition is recorded under by walking its declarator tree in token
 * order with an explicit stack. Storage, calling-convention and `const` words and attribute
 * subtrees are dropped, and the remaining tokens are joined with a space wherever two word
 * characters would touch and after an opening parenthesis. A scope prefix then goes in front
 * unless the name already has "::" before its parameter list or `operator`. A separate exact-match
 * test decides which plain names get no probes.
 */
#include "function_name.h"

#include <vector>

#include "cpp_node.h"
#include "grammar.hpp"
#include "parser.h"

namespace spanlight {
namespace {

// Words that never belong to a function's name.
bool dropped(std::string_view word) {
  // Matching is exact, so spellings not listed here, such as `__inline` or `_cdecl`, stay in the
  // name.
  static const std::string_view kDropped[] = {
      "inline",   "extern",    "static", "__cdecl",   "__fastcall", "__stdcall",
      "__syscall", "__oldcall", "__unaligned", "__declspec", "thread", "naked",
      "dllimport", "dllexport", "const",
  };
  for (std::string_view d : kDropped)
    if (word == d) return true;
  return false;
}

// '$' counts as a word character, so `a$b` next to another word still gets a separating space.
bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

}  // namespace

std::string build_function_name(const CPPGPNode* declarator, const std::string& scope_prefix) {
  // The attribute kind is looked up once per process and reused on every call.
  static const int attribute_kind = symbol_kind("attribute");
  std::string name;
  bool open_paren = false;
  std::string_view previous;
  // Token order, without recursion: declarators may nest deeply.
  std::vector<const CPPGPNode*> pending{declarator};
  while (!pending.empty()) {
    const CPPGPNode* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    if (!n->is_token()) {
      if (n->kind == attribute_kind) continue;
      // Children are pushed last first, so the leftmost child is popped next: children a, b, c are
      // pushed as c, b, a and come back as a, b, c, which keeps source order.
      for (std::size_t i = n->count; i-- > 0;) pending.push_back(n->children[i]);
      continue;
    }
    const std::string_view word(n->text);
    if (dropped(word)) continue;
    // While nothing has been kept yet, leading `*` and `&` are skipped, so the declarator of `char
    // *f(int)` is recorded as starting at `f`.
    if (name.empty() && (word == "*" || word == "&") && previous != "operator") continue;
    // Two words never glue into one: `operator bool`, `operator unsigned int`.
    if (open_paren || (!name.empty() && is_word_char(name.back()) && is_word_char(word.front()))) name += ' ';
    name += word;
    if (word == "(") open_paren = true;
    previous = word;
  }
  // The scope is added only when no "::" appears before the earlier of "(" and "operator". With
  // prefix "N", "f( int x )" becomes "N::f( int x )", "A::f( int )" stays as it is, and "f(
  // std::string s )" still gets the prefix because its "::" comes after the parenthesis.
  if (!scope_prefix.empty()) {
    const std::size_t paren = name.find('(');
    const std::size_t op = name.find("operator");
    const std::size_t limit = paren < op ? paren : op;
    const std::size_t qualifier = name.find("::");
    if (qualifier == std::string::npos || qualifier > limit) name = scope_prefix + "::" + name;
  }
  return name;
}

// Only whole names match, so "mallocx" or "std::exit" are not excluded.
bool is_excluded_function(std::string_view name) {
  static const std::string_view kExcluded[] = {
      "abort", "exit",  "fclose", "fopen",  "fprintf", "fwrite",     "getenv",       "malloc",
      "on_exit", "atexit", "perror", "signal", "time", "mutex_lock", "mutex_unlock", "thr_self",
  };
  for (std::string_view e : kExcluded)
    if (name == e) return true;
  return false;
}

}  // namespace spanlight
