/* Shared state of libspanrun: the offset module's data, the counting table
 * and the calls between the library's files. Everything here has hidden
 * visibility (the library is compiled with -fvisibility=hidden), so that the
 * copy linked into a shared library never binds to the executable's copy. */
#ifndef SPANRUN_INTERNAL_H
#define SPANRUN_INTERNAL_H

#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>

/* Declarations too, so that the library reaches its own data directly. */
#pragma GCC visibility push(hidden)

/* The types the inline probes that instcc writes share with the library. */
#include "probe_types.inc"

/* The offset module's data. Referring to it with hidden visibility makes the
 * linker keep each definition inside the executable or shared library that
 * the offset module was linked into. */
#define SPANRUN_OFFSET_DATA extern __attribute__((visibility("hidden")))
SPANRUN_OFFSET_DATA unsigned int RTIL_build_time;
SPANRUN_OFFSET_DATA char RTIL_mmp_name[];
SPANRUN_OFFSET_DATA unsigned int RTIL_num_elements;
SPANRUN_OFFSET_DATA unsigned int RTIL_mcc_table_size;
SPANRUN_OFFSET_DATA int RTIL_boot;
SPANRUN_OFFSET_DATA char RTIL_res_filename[];
SPANRUN_OFFSET_DATA char RTIL_env_resdir[];
SPANRUN_OFFSET_DATA char RTIL_env_verbose[];
SPANRUN_OFFSET_DATA int RTIL_trap_signals;
SPANRUN_OFFSET_DATA int RTIL_hook_at_exit;
SPANRUN_OFFSET_DATA int RTIL_use_vulture;
/* The modules whose probes count inline, from offset modules that list
   them (weak: an offset module written by hand need not). */
extern const struct spanrun_module_entry RTIL_module_data[] __attribute__((weak, visibility("hidden")));
extern const unsigned int RTIL_module_count __attribute__((weak, visibility("hidden")));

enum {
  /* A data key names its location in 24 bits. */
  SPANRUN_MAX_LOCATIONS = 1 << 24,
  /* One multiple-condition row: 2 bits per condition in 64 bits. */
  SPANRUN_ROW_CONDITIONS = 32,
  /* Distinct rows kept per decision. */
  SPANRUN_MAX_ROWS = 1024,
  /* Conditions of a decision whose rows a module keeps as row-code bits. */
  SPANRUN_MODULE_ROW_CONDITIONS = 3
};

/* Data-key kinds, one per location, set by the probe that reaches it. */
enum {
  SPANRUN_KIND_DECISION = 4,
  SPANRUN_KIND_CONDITION = 5,
  SPANRUN_KIND_STATEMENT = 6, /* statements, cases and catches */
  SPANRUN_KIND_ENTRY = 7,
  SPANRUN_KIND_MCC_DECISION = 12
};

/* The distinct rows seen for one multiple-condition decision, in the arena.
 * Rows are filled in slot order with compare-and-swap and never removed, so
 * the filled slots are always a prefix. A row is 2 bits per condition
 * (0 not evaluated, 1 true, 2 false), first condition in the low bits. */
struct spanrun_mcc_node {
  uint16_t conditions;
  uint16_t capacity;
  _Atomic uint8_t too_wide;   /* a row could not hold the conditions */
  _Atomic uint8_t overflowed; /* a row found no free slot */
  uint8_t reported;           /* writer only: messages already printed */
  uint8_t unused;
  uint32_t written_rows;      /* writer only: rows already written */
  _Atomic uint64_t rows[];
};

/* The counting table, one mapping: this header in the first page, the
 * per-location arrays and the arena after it. */
struct spanrun_table {
  uint32_t capacity;          /* locations counted: min(RTIL_num_elements, 2^24) */
  _Atomic uint32_t *counts;   /* per location: true count, false count */
  _Atomic uint8_t *kinds;     /* per location: data-key kind, 0 until reached */
  _Atomic uint32_t *nodes;    /* per location: node offset / 8 + 1, or 0 */
  uint64_t *written;          /* per location: true and false counts already written */
  uint32_t *written_rows;     /* per location: row-code bits of a module already written */
  unsigned char *arena;
  size_t arena_size;
  _Atomic size_t arena_used;
  _Atomic uint8_t arena_full;
  unsigned char *region;      /* the whole mapping */
  size_t region_size;
  size_t data_offset;         /* where the arrays begin (page aligned) */
};

extern _Atomic(struct spanrun_table *) spanrun_current;

/* Starts collecting (allocates the table, installs the exit, signal and fork
 * hooks) unless it has started; the table, or NULL when it cannot be had. */
struct spanrun_table *spanrun_start(void);
/* A probe found no table: starts it, unless the program waits for
 * RTIL_Init, and counts the evaluation. */
void spanrun_count_first(unsigned location, unsigned kind, int value);
/* Exit, signal and fork hooks, installed once when the table is made. */
void spanrun_install_hooks(void);
/* A forked child: every count, row and written mark back to zero. */
void spanrun_table_reset(struct spanrun_table *t);
/* The counts and rows of the modules that count inline back to zero. */
void spanrun_modules_reset(void);

/* The open decisions of this thread, shared with the inline probes. */
extern __thread struct spanrun_decision_stack spanrun_decisions;
/* The key of a decision whose probes call the library: odd, where the
   inline probes' keys are addresses. */
static inline unsigned long spanrun_location_key(unsigned location) {
  return (unsigned long)location << 1 | 1u;
}
/* Pops the decision `key` and records its row at `location` (a row of the
   library's), unless entries above it show that its row is incomplete. */
void spanrun_decision_rows(unsigned long key, int location, int table_length, int conditions);

/* Appends the new counts to the results file. `from_signal`: called from a
 * signal handler, so it never waits long for a flush in progress. */
void spanrun_flush(int from_signal);
/* Fixes the results file's path where the program starts. */
void spanrun_take_results_path(void);
/* A forked child has written nothing of its own yet. */
void spanrun_writer_after_fork(void);

struct spanrun_mcc_node *spanrun_mcc_node_at(struct spanrun_table *t, uint32_t location);

/* One evaluation at `location`: the true count when `value` is non-zero,
 * else the false count. Relaxed loads and stores only: under contention a
 * count may come out low, but never 0 once the outcome was reached. The
 * count saturates instead of wrapping to 0. */
static inline void spanrun_count(unsigned location, unsigned kind, int value) {
  struct spanrun_table *t = atomic_load_explicit(&spanrun_current, memory_order_acquire);
  if (__builtin_expect(t == NULL, 0)) {
    spanrun_count_first(location, kind, value);
    return;
  }
  if (__builtin_expect(location >= t->capacity, 0)) return;
  _Atomic uint32_t *c = &t->counts[2 * (size_t)location + (value ? 0 : 1)];
  uint32_t n = atomic_load_explicit(c, memory_order_relaxed);
  if (__builtin_expect(n - 1u < UINT32_MAX - 1u, 1)) {
    atomic_store_explicit(c, n + 1, memory_order_relaxed);
  } else if (n == 0) {
    /* The kind becomes visible before the count that makes it matter. */
    atomic_store_explicit(&t->kinds[location], (uint8_t)kind, memory_order_relaxed);
    atomic_store_explicit(c, 1, memory_order_release);
  }
}

#pragma GCC visibility pop

#endif
