/*
 * Tests parse-tree expressions for properties that decide whether a decision or condition gets a
 * probe: whether an expression is a compile-time constant, whether a condition asks
 * __builtin_constant_p, whether an arm only calls an assertion-failure function. It also builds a
 * condition tree with its constant leaves removed. Grammar symbol numbers are looked up once by
 * name in Kinds, and unwrapped strips parentheses, casts, __extension__ and expression statements
 * before a shape is matched. The tree walks use explicit stacks instead of recursion.
 */
#include "decision_rules.h"

#include <vector>

#include "cpp_node.h"
#include "grammar.hpp"
#include "parser.h"
#include "truth_table.h"

namespace spanlight {
namespace {

// Looked up by name once, on the first kinds() call, so each check afterwards compares integers.
struct Kinds {
  int primary_expression = symbol_kind("primary_expression");
  int postfix_expression = symbol_kind("postfix_expression");
  int unary_expression = symbol_kind("unary_expression");
  int cast_expression = symbol_kind("cast_expression");
  int binary_expression = symbol_kind("binary_expression");
  int expression_statement = symbol_kind("expression_statement");
};

const Kinds& kinds() {
  static const Kinds k;
  return k;
}

// Tokens that may stand in a constant expression outside a cast's type.
bool constant_token(int code) {
  // Identifiers are absent, so any named variable, enumerator or function makes an expression
  // count as not constant.
  switch (code) {
    case INTEGERconstant: case OCTALconstant: case HEXconstant: case FLOATINGconstant: case CHARACTERconstant:
    case STRINGliteral: case BOOL_TRUE: case BOOL_FALSE:
    case LP: case RP: case PLUS: case MINUS: case STAR: case DIV: case MOD: case LS: case RS:
    case LT: case GT: case LE: case GE: case TEMPLATE_LT: case EQ: case NE: case AND: case XOR: case PIPE:
    case ANDAND: case OROR: case NOT: case NEGATE: case QUESTION: case COLON:
    case GNU_MIN_OP: case GNU_MAX_OP: case GNU_EXTENSION:
      return true;
    default:
      return false;
  }
}

// Constructs whose value the compiler computes from types alone.
bool answered_from_types(int code) {
  // is_constant_expression accepts a node whose first child is one of these without looking at its
  // operand.
  return code == SIZEOF || code == GNU_ALIGNOF || code == GNU_OFFSETOF || code == GNU_TYPES_COMPATIBLE ||
         code == GNU_TYPE_TRAIT;
}

// `( e )` gives e, `(T) e` gives e, `__extension__ e` gives e, `e ;` gives e.
const CPPGPNode* unwrapped(const CPPGPNode* node) {
  const Kinds& k = kinds();
  while (node && !node->is_token()) {
    // `( e )` is matched as three children with `(` first; `(T) e` as a cast_expression of four
    // children whose last is e.
    if (node->kind == k.primary_expression && node->count == 3 && is_token(node->children[0], LP))
      node = node->children[1];
    else if (node->kind == k.cast_expression && node->count == 4)
      node = node->children[3];
    else if (node->kind == k.unary_expression && node->count == 2 && is_token(node->children[0], GNU_EXTENSION))
      node = node->children[1];
    else if (node->kind == k.expression_statement && node->count == 2)
      node = node->children[0];
    else
      break;
  }
  return node;
}

// The functions glibc's assert and assert_perror call when the assertion
// fails, and the builtin that marks code the compiler may assume unreached.
bool is_failure_function(std::string_view name) {
  return name == "__assert_fail" || name == "__assert_perror_fail" || name == "__assert" ||
         name == "__builtin_unreachable";
}

}  // namespace

// Only a call of a plain identifier counts: `f(x)` gives "f", while `p->f(x)` or `(*fp)(x)` give
// empty, since their callee is not a one-child node holding an identifier.
std::string_view called_name(const CPPGPNode* node) {
  if (!node || node->is_token() || node->count < 3 || node->kind != kinds().postfix_expression ||
      !is_token(node->children[1], LP))
    return {};
  const CPPGPNode* callee = node->children[0];
  if (callee->is_token() || callee->count != 1 || !is_token(callee->children[0], IDENTIFIER)) return {};
  return std::string_view(callee->children[0]->text, callee->children[0]->length);
}

bool is_constant_expression(const CPPGPNode* expression) {
  const Kinds& k = kinds();
  // Without recursion: an expression may nest thousands deep.
  std::vector<const CPPGPNode*> pending{expression};
  while (!pending.empty()) {
    const CPPGPNode* node = pending.back();
    pending.pop_back();
    // A null child fails the test rather than being skipped.
    if (!node) return false;
    if (node->is_token()) {
      if (!constant_token(node->kind)) return false;
      continue;
    }
    if (node->count == 0) return false;  // the empty `for` condition is not an expression
    const CPPGPNode* first = node->children[0];
    if (first->is_token() && answered_from_types(first->kind)) continue;
    // Only a cast's operand is checked, so `(int)1.5` is constant even though `int` is not in
    // constant_token.
    if (node->kind == k.cast_expression && node->count == 4) {
      pending.push_back(node->children[3]);
    } else if (node->kind == k.primary_expression && node->count == 7 &&
               (is_token(first, STATIC_CAST) || is_token(first, CONST_CAST))) {
      pending.push_back(node->children[5]);  // static_cast < T > ( e )
    } else {
      // Any other node is constant only if all its children are: `1 + 2` pushes 1, + and 2 and
      // passes, while `1 + x` fails at the identifier.
      for (std::size_t i = 0; i < node->count; ++i) pending.push_back(node->children[i]);
    }
  }
  return true;
}

// Descends only through `&&`, so `__builtin_constant_p(x) && x > 0` needs a constant answer, while
// under `||` or `!` the call is not found.
bool needs_constant_answer(const CPPGPNode* condition) {
  std::vector<const CPPGPNode*> pending{condition};
  while (!pending.empty()) {
    const CPPGPNode* node = unwrapped(pending.back());
    pending.pop_back();
    if (!node || node->is_token()) continue;
    if (called_name(node) == "__builtin_constant_p") return true;
    if (node->kind == kinds().binary_expression && node->count == 3 && is_token(node->children[1], ANDAND)) {
      pending.push_back(node->children[0]);
      pending.push_back(node->children[2]);
    }
  }
  return false;
}

// The arm counts only if, after unwrapping, it is itself such a call; a braced block holding the
// call does not.
bool only_calls_failure(const CPPGPNode* arm) { return is_failure_function(called_name(unwrapped(arm))); }

// Returns the input unchanged when no leaf is constant; otherwise a tree without the constant
// leaves, or null when every leaf is constant.
const TruthTable* without_constant_conditions(Arena& arena, const TruthTable* table) {
  bool any_constant = false;
  for_each_condition(table, [&](const CPPGPNode* leaf) { any_constant = any_constant || is_constant_expression(leaf); });
  if (!any_constant) return table;
  // Post-order without recursion; each object's result replaces its operands'.
  struct Step {
    const TruthTable* table;
    bool operands_done;
  };
  // Each compound object is visited twice: first to push its operands, left last so it is finished
  // first, then with operands_done set to combine their two results from values.
  std::vector<Step> steps{{table, false}};
  std::vector<const TruthTable*> values;
  while (!steps.empty()) {
    const Step step = steps.back();
    steps.pop_back();
    const TruthTable* t = step.table;
    if (t->kind == TruthTable::kAtomic) {
      values.push_back(is_constant_expression(t->owner) ? nullptr : t);
      continue;
    }
    if (!step.operands_done) {
      steps.push_back({t, true});
      steps.push_back({t->right, false});
      steps.push_back({t->left, false});
      continue;
    }
    // Right was finished last, so its result is on top and popped first.
    const TruthTable* right = values.back();
    values.pop_back();
    const TruthTable* left = values.back();
    values.pop_back();
    const TruthTable* kept = nullptr;
    // When both operands are unchanged the original object is kept, so nothing new is built where
    // nothing was removed.
    if (left == t->left && right == t->right) {
      kept = t;
    } else if (left && right) {
      TruthTable* combined = t->kind == TruthTable::kAnd ? and_table(arena, left, right) : or_table(arena, left, right);
      kept = t->negated ? negated_table(arena, combined) : combined;
    } else if (left || right) {
      const TruthTable* only = left ? left : right;
      kept = t->negated ? negated_table(arena, only) : only;
    }
    values.push_back(kept);
  }
  return values.back();
}

}  // namespace spanlight
