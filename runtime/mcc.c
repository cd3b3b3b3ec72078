/* Multiple-condition coverage: the row of condition values that one
 * evaluation of a decision produced, kept per decision as a set of distinct
 * rows.
 *
 * Each thread keeps a stack of open decisions: RTIL_MccStart pushes, a
 * condition writes its value into the innermost open decision, and
 * RTIL_MccDecision pops its own entry and records the row. A decision
 * nested inside a condition (a `?:` in an `if`) is pushed above the outer
 * one and popped before the outer condition's value is written, so each
 * keeps its own row.
 *
 * Degrading, never failing:
 * - a decision with more than 32 conditions (what a row holds) records no
 *   rows; its decision and condition counts are still written;
 * - a decision keeps at most as many distinct rows as its truth table has
 *   (at most 1024); a further row is dropped;
 * - a thread keeps 64 open decisions; a deeper nesting drops the outermost
 *   (also stale entries left by a longjmp or an exception out of a
 *   condition), whose row is then not recorded;
 * - a decision that finds entries above its own (a jump out of a nested
 *   decision's condition that was caught inside this decision's condition)
 *   records no row for that evaluation, since some of its condition values
 *   went into those entries;
 * - when the arena sized from RTIL_mcc_table_size is used up, further
 *   decisions record no rows.
 * Each of these is reported on standard error only under CW_VERBOSE, when
 * the results are written. A row in which no condition was evaluated is
 * not recorded: it would match every row of the decision's table. */
#include "spanrun_internal.h"

/* Modules that count inline push, write and pop the same stack in their own
   code (runtime/inline_probes.inc) and call spanrun_decision_rows for the
   rest; the library's probes below serve modules that call it. */
__thread struct spanrun_decision_stack spanrun_decisions;

void RTIL_MccStart(int location) {
  struct spanrun_decision_stack *s = &spanrun_decisions;
  unsigned top = (s->top + 1) % spanrun_stack_depth;
  struct spanrun_open_decision *d = &s->entries[top];
  d->key = spanrun_location_key((unsigned)location);
  d->bits[0] = d->bits[1] = 0;
  d->too_wide = 0;
  s->top = top;
  if (s->depth < spanrun_stack_depth) s->depth++;
}

int RTIL_MccCondition(int location, int index, int value) {
  spanrun_count((unsigned)location, SPANRUN_KIND_CONDITION, value);
  struct spanrun_decision_stack *s = &spanrun_decisions;
  if (s->depth != 0) {
    struct spanrun_open_decision *d = &s->entries[s->top];
    if ((unsigned)index < SPANRUN_ROW_CONDITIONS) {
      unsigned shift = 2 * ((unsigned)index % 16);
      unsigned *word = &d->bits[(unsigned)index / 16];
      *word = (*word & ~(3u << shift)) | ((value ? 1u : 2u) << shift);
    } else {
      d->too_wide = 1;
    }
  }
  return value;
}

struct spanrun_mcc_node *spanrun_mcc_node_at(struct spanrun_table *t, uint32_t location) {
  uint32_t slot = atomic_load_explicit(&t->nodes[location], memory_order_acquire);
  if (slot == 0) return NULL;
  return (struct spanrun_mcc_node *)(t->arena + (size_t)(slot - 1) * 8);
}

static struct spanrun_mcc_node *node_for(struct spanrun_table *t, uint32_t location,
                                         int table_length, int conditions) {
  struct spanrun_mcc_node *node = spanrun_mcc_node_at(t, location);
  if (node != NULL) return node;
  if (atomic_load_explicit(&t->arena_full, memory_order_relaxed)) return NULL;

  /* The truth table's text has one row of `conditions` letters per
   * possible evaluation, so that many distinct rows can occur. */
  long rows = conditions > 0 ? table_length / conditions : 0;
  if (rows < 2) rows = 2;
  if (rows > SPANRUN_MAX_ROWS) rows = SPANRUN_MAX_ROWS;
  size_t size = sizeof(struct spanrun_mcc_node) + (size_t)rows * sizeof(uint64_t);
  size = (size + 7) & ~(size_t)7;
  /* A rare read-modify-write: once per decision, not per evaluation. */
  size_t at = atomic_fetch_add_explicit(&t->arena_used, size, memory_order_relaxed);
  if (at + size > t->arena_size) {
    atomic_store_explicit(&t->arena_full, 1, memory_order_relaxed);
    return NULL;
  }
  node = (struct spanrun_mcc_node *)(t->arena + at);
  node->conditions = (uint16_t)(conditions < 0 ? 0 : conditions > 0xFFFF ? 0xFFFF : conditions);
  node->capacity = (uint16_t)rows;
  uint32_t expected = 0;
  uint32_t mine = (uint32_t)(at / 8 + 1);
  if (atomic_compare_exchange_strong_explicit(&t->nodes[location], &expected, mine,
                                              memory_order_acq_rel, memory_order_acquire))
    return node;
  /* Another thread published its node first; this one stays unused. */
  return (struct spanrun_mcc_node *)(t->arena + (size_t)(expected - 1) * 8);
}

static void add_row(struct spanrun_mcc_node *node, uint64_t row) {
  for (unsigned i = 0; i < node->capacity; i++) {
    uint64_t seen = atomic_load_explicit(&node->rows[i], memory_order_relaxed);
    if (seen == row) return;
    if (seen == 0) {
      if (atomic_compare_exchange_strong_explicit(&node->rows[i], &seen, row,
                                                  memory_order_relaxed, memory_order_relaxed))
        return;
      if (seen == row) return;
    }
  }
  atomic_store_explicit(&node->overflowed, 1, memory_order_relaxed);
}

static void record_row(uint32_t location, int table_length, int conditions,
                       const struct spanrun_open_decision *d) {
  struct spanrun_table *t = atomic_load_explicit(&spanrun_current, memory_order_acquire);
  if (t == NULL || location >= t->capacity) return;
  struct spanrun_mcc_node *node = node_for(t, location, table_length, conditions);
  if (node == NULL) return;
  if (d->too_wide || conditions > SPANRUN_ROW_CONDITIONS || conditions < 0) {
    atomic_store_explicit(&node->too_wide, 1, memory_order_relaxed);
    return;
  }
  uint64_t bits = (uint64_t)d->bits[1] << 32 | d->bits[0];
  if (bits != 0) add_row(node, bits);
}

void spanrun_decision_rows(unsigned long key, int location, int table_length, int conditions) {
  struct spanrun_decision_stack *s = &spanrun_decisions;
  /* Normally the innermost entry. It lies deeper only when entries above
   * it were left open by a jump out of a condition (longjmp, exception);
   * then conditions of this decision may have gone into those entries, so
   * its row is incomplete and is not recorded. */
  for (unsigned i = 0; i < s->depth; i++) {
    unsigned at = (s->top + spanrun_stack_depth - i) % spanrun_stack_depth;
    if (s->entries[at].key != key) continue;
    struct spanrun_open_decision d = s->entries[at];
    s->depth -= i + 1;
    s->top = (at + spanrun_stack_depth - 1) % spanrun_stack_depth;
    if (i == 0) record_row((uint32_t)location, table_length, conditions, &d);
    break;
  }
}

int RTIL_MccDecision(int location, int table_length, int value, int conditions) {
  spanrun_count((unsigned)location, SPANRUN_KIND_MCC_DECISION, value);
  spanrun_decision_rows(spanrun_location_key((unsigned)location), location, table_length, conditions);
  return value;
}
