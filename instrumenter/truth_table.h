// The condition tree of a decision: atomic conditions combined by `&&`,
// `||` and `!`. Its leaves are the decision's conditions, in source order;
// its rows are the combinations of condition outcomes that short-circuit
// evaluation can produce, which multiple-condition coverage writes into the
// module map as the decision's table text.
#pragma once

#include <cstdint>
#include <string>

namespace spanlight {

class Arena;
struct CPPGPNode;

struct TruthTable {
  enum Kind : std::uint8_t { kAtomic, kAnd, kOr };

  Kind kind;
  bool negated;
  unsigned width;             // atomic conditions covered
  std::uint64_t true_rows;    // saturating: the counts grow exponentially
  std::uint64_t false_rows;
  const TruthTable* left;     // kAnd, kOr
  const TruthTable* right;
  CPPGPNode* owner;           // kAtomic: the node that gets the condition probe

  // Every true row, then every false row, without separators: `TTFXTF` for
  // `a && b`. Rows are strings of `T`, `F` and `X` (not evaluated), one
  // letter per atomic condition.
  std::string text() const;
};

// Objects live in the arena of the definition they belong to.
TruthTable* atomic_table(Arena& arena, CPPGPNode* owner);
TruthTable* and_table(Arena& arena, const TruthTable* left, const TruthTable* right);
TruthTable* or_table(Arena& arena, const TruthTable* left, const TruthTable* right);
// `!`: the same rows with true and false exchanged; the operand's object is
// left as it is, since its node keeps it.
TruthTable* negated_table(Arena& arena, const TruthTable* operand);

// Calls `visit(owner)` for every leaf, in source order.
template <typename Visit>
void for_each_condition(const TruthTable* table, Visit visit);

}  // namespace spanlight

#include <vector>

namespace spanlight {

template <typename Visit>
void for_each_condition(const TruthTable* table, Visit visit) {
  // Without recursion: a chain of ten thousand `&&` is a tree that deep.
  std::vector<const TruthTable*> pending{table};
  while (!pending.empty()) {
    const TruthTable* t = pending.back();
    pending.pop_back();
    if (!t) continue;
    if (t->kind == TruthTable::kAtomic) {
      visit(t->owner);
    } else {
      pending.push_back(t->right);
      pending.push_back(t->left);
    }
  }
}

}  // namespace spanlight
