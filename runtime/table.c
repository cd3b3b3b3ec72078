/* The counting table: one anonymous mapping sized from the offset module,
 * created without locks by whichever thread needs it first. */
#define _GNU_SOURCE
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "spanrun_internal.h"

_Atomic(struct spanrun_table *) spanrun_current;

static _Atomic int start_failed;

enum {
  /* Arena bytes per byte of multiple-condition table text: a node takes at
   * most 16 + 8 * rows bytes and a decision's text has rows * conditions
   * letters, so this leaves room for nodes that racing threads allocate
   * and then drop. */
  ARENA_PER_TABLE_BYTE = 64,
  ARENA_MINIMUM = 4096
};
static const size_t arena_limit = (size_t)256 << 20;

static size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

static struct spanrun_table *table_create(void) {
  size_t page = (size_t)sysconf(_SC_PAGESIZE);
  if (page < sizeof(struct spanrun_table)) page = 4096;
  uint32_t capacity = RTIL_num_elements < SPANRUN_MAX_LOCATIONS ? RTIL_num_elements
                                                                 : SPANRUN_MAX_LOCATIONS;
  size_t counts_size = round_up((size_t)capacity * 8, 8);
  size_t kinds_size = round_up(capacity, 8);
  size_t nodes_size = round_up((size_t)capacity * 4, 8);
  size_t written_size = round_up((size_t)capacity * 16, 8);
  size_t written_rows_size = counts_size;
  size_t arena_size = (size_t)RTIL_mcc_table_size * ARENA_PER_TABLE_BYTE + ARENA_MINIMUM;
  if (arena_size > arena_limit) arena_size = arena_limit;
  size_t data_size = counts_size + kinds_size + nodes_size + written_size + written_rows_size + arena_size;
  size_t region_size = page + round_up(data_size, page);

  unsigned char *region = mmap(NULL, region_size, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) return NULL;
  struct spanrun_table *t = (struct spanrun_table *)region;
  unsigned char *p = region + page;
  t->capacity = capacity;
  t->counts = (_Atomic uint32_t *)p;
  p += counts_size;
  t->kinds = (_Atomic uint8_t *)p;
  p += kinds_size;
  t->nodes = (_Atomic uint32_t *)p;
  p += nodes_size;
  t->written = (uint64_t *)p;
  p += written_size;
  t->written_rows = (uint32_t *)p;
  p += written_rows_size;
  t->arena = p;
  t->arena_size = arena_size;
  t->region = region;
  t->region_size = region_size;
  t->data_offset = page;
  return t;
}

struct spanrun_table *spanrun_start(void) {
  struct spanrun_table *t = atomic_load_explicit(&spanrun_current, memory_order_acquire);
  if (t != NULL) return t;
  if (atomic_load_explicit(&start_failed, memory_order_relaxed)) return NULL;
  struct spanrun_table *mine = table_create();
  if (mine == NULL) {
    atomic_store_explicit(&start_failed, 1, memory_order_relaxed);
    return NULL;
  }
  struct spanrun_table *expected = NULL;
  if (!atomic_compare_exchange_strong_explicit(&spanrun_current, &expected, mine,
                                               memory_order_acq_rel, memory_order_acquire)) {
    munmap(mine->region, mine->region_size);
    return expected;
  }
  spanrun_install_hooks();
  return mine;
}

void spanrun_count_first(unsigned location, unsigned kind, int value) {
  /* With -rtil-wait only RTIL_Init starts the table. */
  if (RTIL_boot && spanrun_start() != NULL) spanrun_count(location, kind, value);
}

void spanrun_table_reset(struct spanrun_table *t) {
  unsigned char *data = t->region + t->data_offset;
  size_t size = t->region_size - t->data_offset;
  /* Dropped private anonymous pages read back as zeros, without touching
   * the pages the parent never used; clearing them is the fallback. */
  if (madvise(data, size, MADV_DONTNEED) != 0) memset(data, 0, size);
  atomic_store_explicit(&t->arena_used, 0, memory_order_relaxed);
  atomic_store_explicit(&t->arena_full, 0, memory_order_relaxed);
}

/* Writes only the words that are not zero: pages the program never counted
 * in stay untouched. */
static void clear_counts(unsigned long *words, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (__atomic_load_n(&words[i], __ATOMIC_RELAXED) != 0) __atomic_store_n(&words[i], 0, __ATOMIC_RELAXED);
}

static void clear_rows(unsigned *words, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (__atomic_load_n(&words[i], __ATOMIC_RELAXED) != 0) __atomic_store_n(&words[i], 0, __ATOMIC_RELAXED);
}

void spanrun_modules_reset(void) {
  unsigned count = &RTIL_module_count != NULL && RTIL_module_data != NULL ? RTIL_module_count : 0;
  for (unsigned m = 0; m < count; m++) {
    const struct spanrun_module_data *data = RTIL_module_data[m].data;
    if (data == NULL || data->layout != 1) continue;
    clear_counts(data->counts, 2 * (size_t)data->locations);
    clear_rows(data->rows, data->row_words);
  }
}
