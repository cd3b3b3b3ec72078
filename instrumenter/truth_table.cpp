/*
 * Builds the condition tree of a decision in an arena and renders it as row text. The building
 * functions compute only the row counts, from their operands' counts and with saturating
 * arithmetic. text() rebuilds the actual rows by walking the tree with explicit stacks, combining
 * each AND or OR from its two operands' rows. Negation never touches the operand: a copy of its
 * object carries the flipped flag and the swapped counts.
 */
#include "truth_table.h"

#include <limits>
#include <utility>

#include "cpp_node.h"

namespace spanlight {
namespace {

// Unsigned addition wraps on overflow, so a sum below `a` means it overflowed; the result then
// sticks at the maximum, for example max + 1 wraps to 0, which is below max, so max is returned.
std::uint64_t add(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t sum = a + b;
  return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

// Checks `b` against max / a before multiplying; a zero `a` skips the division and gives 0.
std::uint64_t multiply(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

// Returns uninitialized arena storage; every caller assigns a complete TruthTable into it.
TruthTable* allocate(Arena& arena) { return static_cast<TruthTable*>(arena.allocate(sizeof(TruthTable))); }

struct Rows {
  std::vector<std::string> when_true;
  std::vector<std::string> when_false;
};

// The rows of an AND or OR of `a` and `b`, before its own negation.
Rows combine(TruthTable::Kind kind, Rows& a, Rows& b, unsigned right_width) {
  Rows r;
  // A row in which the left side alone decides the result leaves the right side unevaluated, one
  // `X` per right-hand condition.
  const std::string skipped(right_width, 'X');
  // AND is true only when both sides are true, and false either when the left is false (right
  // skipped) or when the left is true and the right false; for `a && b` this gives true `TT` and
  // false `FX`, `TF`.
  if (kind == TruthTable::kAnd) {
    for (const std::string& ta : a.when_true)
      for (const std::string& tb : b.when_true) r.when_true.push_back(ta + tb);
    for (const std::string& fa : a.when_false) r.when_false.push_back(fa + skipped);
    for (const std::string& ta : a.when_true)
      for (const std::string& fb : b.when_false) r.when_false.push_back(ta + fb);
  } else {
    // OR: a true left side decides at once; otherwise the right side's outcome is the result.
    for (const std::string& ta : a.when_true) r.when_true.push_back(ta + skipped);
    for (const std::string& fa : a.when_false)
      for (const std::string& tb : b.when_true) r.when_true.push_back(fa + tb);
    for (const std::string& fa : a.when_false)
      for (const std::string& fb : b.when_false) r.when_false.push_back(fa + fb);
  }
  return r;
}

}  // namespace

// A single condition has exactly one true row and one false row.
TruthTable* atomic_table(Arena& arena, CPPGPNode* owner) {
  TruthTable* t = allocate(arena);
  *t = TruthTable{TruthTable::kAtomic, false, 1, 1, 1, nullptr, nullptr, owner};
  return t;
}

// The counts mirror combine's AND: true = lt * rt and false = lf + lt * rf; for `a && b` that is 1
// true row and 2 false rows.
TruthTable* and_table(Arena& arena, const TruthTable* left, const TruthTable* right) {
  TruthTable* t = allocate(arena);
  *t = TruthTable{TruthTable::kAnd,
                  false,
                  left->width + right->width,
                  multiply(left->true_rows, right->true_rows),
                  add(left->false_rows, multiply(left->true_rows, right->false_rows)),
                  left,
                  right,
                  nullptr};
  return t;
}

// The counts mirror combine's OR: true = lt + lf * rt and false = lf * rf; for `a || b` that is 2
// true rows and 1 false row.
TruthTable* or_table(Arena& arena, const TruthTable* left, const TruthTable* right) {
  TruthTable* t = allocate(arena);
  *t = TruthTable{TruthTable::kOr,
                  false,
                  left->width + right->width,
                  add(left->true_rows, multiply(left->false_rows, right->true_rows)),
                  multiply(left->false_rows, right->false_rows),
                  left,
                  right,
                  nullptr};
  return t;
}

// The copy keeps the operand's kind, width, children and owner; text() swaps the row lists
// wherever `negated` is set, so a double negation flips back to the original rows.
TruthTable* negated_table(Arena& arena, const TruthTable* operand) {
  TruthTable* t = allocate(arena);
  *t = *operand;
  t->negated = !operand->negated;
  std::swap(t->true_rows, t->false_rows);
  return t;
}

std::string TruthTable::text() const {
  // Post-order without recursion; each object's rows replace its operands'.
  struct Step {
    const TruthTable* table;
    bool operands_done;
  };
  // A combined node is seen twice: first it pushes itself back marked done, then its right and
  // left operands, so the left is finished and pushed onto `values` first and the right ends up on
  // top.
  std::vector<Step> steps{{this, false}};
  std::vector<Rows> values;
  while (!steps.empty()) {
    const Step step = steps.back();
    steps.pop_back();
    const TruthTable* t = step.table;
    Rows rows;
    if (t->kind == kAtomic) {
      rows.when_true.emplace_back("T");
      rows.when_false.emplace_back("F");
    } else if (!step.operands_done) {
      steps.push_back({t, true});
      steps.push_back({t->right, false});
      steps.push_back({t->left, false});
      continue;
    } else {
      Rows b = std::move(values.back());
      values.pop_back();
      Rows a = std::move(values.back());
      values.pop_back();
      // The right side's width is the number of `X`s padding the rows that never evaluate it.
      rows = combine(t->kind, a, b, t->right->width);
    }
    // Negation is applied after combining, to the node's own rows; for `!a` the true row is `F`
    // and the false row `T`, giving "FT".
    if (t->negated) std::swap(rows.when_true, rows.when_false);
    values.push_back(std::move(rows));
  }
  std::string text;
  // Only the root's Rows remain on `values` by now; true rows are written first, then false rows.
  for (const std::string& row : values.back().when_true) text += row;
  for (const std::string& row : values.back().when_false) text += row;
  return text;
}

}  // namespace spanlight
