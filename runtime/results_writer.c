/* Appends one run to the results file in the binary key format that
 * spreport reads: big-endian words; each key's first word holds the kind in
 * bits 31..26 and the location (or another value) in bits 23..0.
 *
 * A process's first flush writes a run key (with the process id), a mode
 * key (mode 2), a string key with the master map path, a time-stamp key
 * with RTIL_build_time, then one data key per location reached: evaluation
 * count E, true count T and, for a multiple-condition decision (kind 12),
 * its new rows. A later flush of the same process appends what was counted
 * since: the mode, string and time-stamp keys again and data keys with only
 * the new counts and rows, but no run key, so a process is one run and no
 * evaluation is written twice; a later flush with nothing new appends
 * nothing.
 *
 * Everything here is async-signal-safe apart from getenv and strerror (the
 * latter not used from signal handlers): the buffer is static, the file is
 * opened, locked (flock) and written with system calls. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include "spanrun_internal.h"

enum { KEY_RUN = 1, KEY_MODE = 2, KEY_STRING = 15, KEY_TIME_STAMP = 16, MODE_TOTALS = 2 };

/* One flush at a time in this process; flock keeps other processes out. */
static atomic_int busy;
static _Thread_local int in_flush;
/* The rest is touched only while `busy` is held. */
static int run_written;
static int capacity_reported;
static int arena_reported;

static struct {
  unsigned char bytes[1 << 16];
  size_t used;
  int fd;
  int failed;  /* errno of the first failed write, else 0 */
  size_t written;
} out;

static int take_turn(int from_signal) {
  /* A signal that interrupts this thread's own flush must not wait for it. */
  if (in_flush) return 0;
  for (int tries = 0;; tries++) {
    if (!atomic_exchange_explicit(&busy, 1, memory_order_acquire)) return 1;
    if (from_signal && tries >= 200) return 0;
    struct timespec pause = {0, from_signal ? 5000000 : 1000000};
    nanosleep(&pause, NULL);
  }
}

static void drain(void) {
  size_t done = 0;
  while (done < out.used && !out.failed) {
    ssize_t n = write(out.fd, out.bytes + done, out.used - done);
    if (n > 0) {
      done += (size_t)n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      out.failed = n < 0 ? errno : EIO;
    }
  }
  out.written += done;
  out.used = 0;
}

static void put_bytes(const void *data, size_t size) {
  const unsigned char *p = data;
  while (size > 0) {
    if (out.used == sizeof out.bytes) drain();
    size_t room = sizeof out.bytes - out.used;
    size_t n = size < room ? size : room;
    memcpy(out.bytes + out.used, p, n);
    out.used += n;
    p += n;
    size -= n;
  }
}

static void put32(uint32_t v) {
  unsigned char b[4] = {(unsigned char)(v >> 24), (unsigned char)(v >> 16),
                        (unsigned char)(v >> 8), (unsigned char)v};
  put_bytes(b, 4);
}

static void put16(uint16_t v) {
  unsigned char b[2] = {(unsigned char)(v >> 8), (unsigned char)v};
  put_bytes(b, 2);
}

static void put_key(unsigned kind, uint32_t value) { put32((uint32_t)kind << 26 | (value & 0xFFFFFF)); }

/* A line for standard error, built without stdio. */
struct line {
  char text[PATH_MAX + 256];
  size_t used;
};

static void add_text(struct line *l, const char *s) {
  while (*s && l->used < sizeof l->text - 1) l->text[l->used++] = *s++;
}

static void add_number(struct line *l, unsigned long v) {
  char digits[24];
  int n = 0;
  do digits[n++] = (char)('0' + v % 10);
  while ((v /= 10) != 0);
  while (n > 0 && l->used < sizeof l->text - 1) l->text[l->used++] = digits[--n];
}

static void print_line(struct line *l) {
  add_text(l, "\n");
  size_t done = 0;
  while (done < l->used) {
    ssize_t n = write(STDERR_FILENO, l->text + done, l->used - done);
    if (n > 0)
      done += (size_t)n;
    else if (!(n < 0 && errno == EINTR))
      break;
  }
}

static void say_decision(uint32_t location, const char *what) {
  struct line l = {.used = 0};
  add_text(&l, "spanrun: decision at location ");
  add_number(&l, location);
  add_text(&l, what);
  print_line(&l);
}

/* Appends `text` to the path being built; false when it does not fit. */
static int add_part(char *path, size_t size, size_t *used, const char *text) {
  size_t n = strlen(text);
  if (*used + n + 1 > size) return 0;
  memcpy(path + *used, text, n + 1);
  *used += n;
  return 1;
}

/* The results file's path: RTIL_res_filename in $CW_RESDIR when that is set
 * and not empty, else in the current directory; an absolute file name is
 * used as it is. With `absolute`, a relative directory is taken from the
 * current directory, so that the path stays valid when the program changes
 * its directory later. */
static int results_path(char *path, size_t size, int absolute) {
  const char *dir = RTIL_env_resdir[0] ? getenv(RTIL_env_resdir) : NULL;
  if (dir != NULL && dir[0] == '\0') dir = NULL;
  size_t used = 0;
  path[0] = '\0';
  if (RTIL_res_filename[0] != '/') {
    if (absolute && (dir == NULL || dir[0] != '/')) {
      if (getcwd(path, size) == NULL) return 0;
      used = strlen(path);
      if (used == 0 || path[used - 1] != '/') {
        if (!add_part(path, size, &used, "/")) return 0;
      }
    }
    if (dir != NULL) {
      if (!add_part(path, size, &used, dir)) return 0;
      if (path[used - 1] != '/' && !add_part(path, size, &used, "/")) return 0;
    }
  }
  return add_part(path, size, &used, RTIL_res_filename);
}

/* Taken when the program starts; the flush builds a path itself only when
 * this failed (no current directory) or came too late (a crash in an earlier
 * constructor). */
static char start_path[PATH_MAX];
static int have_start_path;

void spanrun_take_results_path(void) {
  have_start_path = results_path(start_path, sizeof start_path, 1);
}

/* E and T as 32-bit numbers that keep the outcome: T = 0 only when no true
 * was seen, T = E only when no false was seen. */
static void totals(uint64_t trues, uint64_t falses, uint32_t *e, uint32_t *t) {
  uint64_t sum = trues + falses;
  if (sum <= UINT32_MAX) {
    *e = (uint32_t)sum;
    *t = (uint32_t)trues;
  } else if (falses == 0 || trues == 0) {
    *e = UINT32_MAX;
    *t = falses == 0 ? UINT32_MAX : 0;
  } else {
    *e = UINT32_MAX;
    *t = trues < UINT32_MAX - 1 ? (uint32_t)trues : UINT32_MAX - 1;
  }
}

static void put_rows(const struct spanrun_mcc_node *node, uint32_t from, uint32_t to) {
  unsigned conditions = node->conditions;
  for (uint32_t r = from; r < to; r++) {
    uint64_t row = atomic_load_explicit(&node->rows[r], memory_order_relaxed);
    unsigned char letters[SPANRUN_ROW_CONDITIONS];
    for (unsigned c = 0; c < conditions; c++) letters[c] = (unsigned char)(row >> (2 * c) & 3);
    put_bytes(letters, conditions);
  }
}

/* Rows a module keeps as row-code bits: bit k of the 64 is the row whose
 * code (2 bits per condition, first condition lowest) is k. */
static void put_row_codes(const uint32_t bits[2], unsigned conditions) {
  for (unsigned code = 0; code < 64; code++) {
    if (!(bits[code / 32] >> (code % 32) & 1)) continue;
    unsigned char letters[SPANRUN_MODULE_ROW_CONDITIONS];
    for (unsigned c = 0; c < conditions; c++) letters[c] = (unsigned char)(code >> (2 * c) & 3);
    put_bytes(letters, conditions);
  }
}

static unsigned bit_count(const uint32_t bits[2]) {
  return (unsigned)(__builtin_popcount(bits[0]) + __builtin_popcount(bits[1]));
}

static void report_node(uint32_t location, struct spanrun_mcc_node *node) {
  if (atomic_load_explicit(&node->too_wide, memory_order_relaxed) && !(node->reported & 1)) {
    node->reported |= 1;
    say_decision(location,
                 ": more conditions than a row holds (32); its condition combinations are not recorded");
  }
  if (atomic_load_explicit(&node->overflowed, memory_order_relaxed) && !(node->reported & 2)) {
    node->reported |= 2;
    say_decision(location,
                 ": more distinct condition combinations than its truth table has; further ones are not recorded");
  }
}

/* What a module that counts inline holds for one location. */
struct module_counts {
  unsigned kind;           /* 0: the module does not count this location inline */
  uint64_t trues, falses;
  uint32_t row_bits[2];    /* row codes seen (multiple-condition decisions) */
  unsigned row_conditions;
};

/* The modules of the offset module, walked in location order. */
struct module_cursor {
  unsigned next;
  const struct spanrun_module_data *data;  /* the module holding the location, if it counts inline */
  uint64_t first, end;
};

static void module_counts_at(struct module_cursor *m, uint32_t loc, struct module_counts *counts) {
  memset(counts, 0, sizeof *counts);
  unsigned count = &RTIL_module_count != NULL && RTIL_module_data != NULL ? RTIL_module_count : 0;
  while (loc >= m->end && m->next < count) {
    const struct spanrun_module_entry *e = &RTIL_module_data[m->next++];
    m->first = e->offset;
    m->end = (uint64_t)e->offset + e->locations;
    /* A module whose description does not match its entry is not read. */
    m->data = e->data != NULL && e->data->layout == 1 && e->data->locations == e->locations ? e->data : NULL;
  }
  if (m->data == NULL || loc < m->first || loc >= m->end) return;
  const struct spanrun_module_data *d = m->data;
  uint32_t i = (uint32_t)(loc - m->first);
  unsigned info = d->info[i];
  counts->kind = info & spanrun_info_kind;
  uint32_t from = i;
  int inverted = 0;
  if (counts->kind == SPANRUN_KIND_CONDITION && (info & spanrun_info_merged) && i > 0) {
    /* Counted by its decision at the location before. */
    from = i - 1;
    inverted = (info & spanrun_info_inverted) != 0;
  }
  uint64_t t = __atomic_load_n(&d->counts[2 * (size_t)from], __ATOMIC_RELAXED);
  uint64_t f = __atomic_load_n(&d->counts[2 * (size_t)from + 1], __ATOMIC_RELAXED);
  counts->trues = inverted ? f : t;
  counts->falses = inverted ? t : f;
  if (counts->kind != SPANRUN_KIND_MCC_DECISION) return;
  if (info & spanrun_info_merged) {
    /* One condition, counted here: its rows are its outcomes. */
    int condition_inverted = i + 1 < d->locations && (d->info[i + 1] & spanrun_info_inverted);
    uint64_t condition_true = condition_inverted ? counts->falses : counts->trues;
    uint64_t condition_false = condition_inverted ? counts->trues : counts->falses;
    counts->row_bits[0] = (condition_true ? 1u << 1 : 0) | (condition_false ? 1u << 2 : 0);
    counts->row_conditions = 1;
  } else if (info & spanrun_info_row_conditions) {
    counts->row_bits[0] = __atomic_load_n(&d->rows[2 * (size_t)i], __ATOMIC_RELAXED);
    counts->row_bits[1] = __atomic_load_n(&d->rows[2 * (size_t)i + 1], __ATOMIC_RELAXED);
    counts->row_conditions = (info & spanrun_info_row_conditions) >> 4;
  }
}

/* One data key per location with something new; the number of keys. */
static unsigned long put_data(struct spanrun_table *t, int verbose) {
  unsigned long keys = 0;
  struct module_cursor cursor = {0, NULL, 0, 0};
  for (uint32_t loc = 0; loc < t->capacity; loc++) {
    struct module_counts inline_counts;
    module_counts_at(&cursor, loc, &inline_counts);
    uint64_t trues = atomic_load_explicit(&t->counts[2 * (size_t)loc], memory_order_acquire) + inline_counts.trues;
    uint64_t falses =
        atomic_load_explicit(&t->counts[2 * (size_t)loc + 1], memory_order_acquire) + inline_counts.falses;
    struct spanrun_mcc_node *node = spanrun_mcc_node_at(t, loc);
    if (trues == 0 && falses == 0 && node == NULL) continue;
    unsigned kind = inline_counts.kind != 0 ? inline_counts.kind : atomic_load_explicit(&t->kinds[loc], memory_order_relaxed);
    if (node != NULL) {
      kind = SPANRUN_KIND_MCC_DECISION;
      if (verbose) report_node(loc, node);
    }
    /* Not yet visible to this thread: next time. */
    if (kind == 0) continue;

    uint64_t *done = &t->written[2 * (size_t)loc];
    uint64_t new_trues = trues > done[0] ? trues - done[0] : 0;
    uint64_t new_falses = falses > done[1] ? falses - done[1] : 0;
    uint32_t rows_from = 0, rows_to = 0;
    if (node != NULL) {
      rows_from = rows_to = node->written_rows;
      while (rows_to < node->capacity &&
             atomic_load_explicit(&node->rows[rows_to], memory_order_relaxed) != 0)
        rows_to++;
    }
    uint32_t *codes_done = &t->written_rows[2 * (size_t)loc];
    uint32_t new_codes[2] = {0, 0};
    if (node == NULL && kind == SPANRUN_KIND_MCC_DECISION) {
      new_codes[0] = inline_counts.row_bits[0] & ~codes_done[0];
      new_codes[1] = inline_counts.row_bits[1] & ~codes_done[1];
    }
    if (new_trues == 0 && new_falses == 0 && rows_to == rows_from && bit_count(new_codes) == 0) continue;

    uint32_t e, tr;
    totals(new_trues, new_falses, &e, &tr);
    put_key(kind, loc);
    put32(e);
    put32(tr);
    if (kind == SPANRUN_KIND_MCC_DECISION) {
      if (node != NULL) {
        unsigned conditions = node->conditions <= SPANRUN_ROW_CONDITIONS &&
                                      !atomic_load_explicit(&node->too_wide, memory_order_relaxed)
                                  ? node->conditions
                                  : 0;
        uint32_t rows = conditions != 0 ? rows_to - rows_from : 0;
        put16((uint16_t)node->conditions);
        put16((uint16_t)rows);
        if (rows != 0) put_rows(node, rows_from, rows_to);
        node->written_rows = rows_to;
      } else {
        put16((uint16_t)inline_counts.row_conditions);
        put16((uint16_t)bit_count(new_codes));
        put_row_codes(new_codes, inline_counts.row_conditions);
        codes_done[0] |= new_codes[0];
        codes_done[1] |= new_codes[1];
      }
    }
    if (trues > done[0]) done[0] = trues;
    if (falses > done[1]) done[1] = falses;
    keys++;
  }
  return keys;
}

static void report_limits(const char *path) {
  if (!capacity_reported && RTIL_num_elements > SPANRUN_MAX_LOCATIONS) {
    capacity_reported = 1;
    struct line l = {.used = 0};
    add_text(&l, "spanrun: ");
    add_text(&l, path);
    add_text(&l, ": a results file names at most 16777216 locations; locations from 16777216 to ");
    add_number(&l, RTIL_num_elements - 1ul);
    add_text(&l, " are not recorded");
    print_line(&l);
  }
  struct spanrun_table *t = atomic_load_explicit(&spanrun_current, memory_order_acquire);
  if (t != NULL && !arena_reported && atomic_load_explicit(&t->arena_full, memory_order_relaxed)) {
    arena_reported = 1;
    struct line l = {.used = 0};
    add_text(&l, "spanrun: the multiple-condition table space is used up; further decisions' condition combinations are not recorded");
    print_line(&l);
  }
}

void spanrun_flush(int from_signal) {
  struct spanrun_table *t = atomic_load_explicit(&spanrun_current, memory_order_acquire);
  if (t == NULL) return; /* never started: no run to write */
  if (!take_turn(from_signal)) return;
  in_flush = 1;

  int verbose = RTIL_env_verbose[0] && getenv(RTIL_env_verbose) != NULL;
  static char built[PATH_MAX];
  const char *path = have_start_path ? start_path : built;
  if (!have_start_path && !results_path(built, sizeof built, 0)) {
    if (verbose) {
      struct line l = {.used = 0};
      add_text(&l, "spanrun: cannot write results file: name too long");
      print_line(&l);
    }
    goto done;
  }
  out.fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (out.fd < 0) {
    if (verbose) {
      struct line l = {.used = 0};
      add_text(&l, "spanrun: cannot write results file `");
      add_text(&l, path);
      add_text(&l, "': ");
      if (from_signal) {
        add_text(&l, "error ");
        add_number(&l, (unsigned long)errno);
      } else {
        add_text(&l, strerror(errno));
      }
      print_line(&l);
    }
    goto done;
  }
  /* Without a lock (a file system that has none) the run is still written. */
  while (flock(out.fd, LOCK_EX) != 0 && errno == EINTR) {
  }

  out.used = 0;
  out.failed = 0;
  out.written = 0;
  int first = !run_written;
  if (first) {
    put_key(KEY_RUN, 0);
    put32((uint32_t)getpid());
  }
  put_key(KEY_MODE, MODE_TOTALS);
  size_t name_length = strlen(RTIL_mmp_name);
  put_key(KEY_STRING, 0);
  put32((uint32_t)name_length);
  put_bytes(RTIL_mmp_name, name_length);
  put_key(KEY_TIME_STAMP, 0);
  put32(RTIL_build_time);
  unsigned long keys = put_data(t, verbose);
  if (first || keys != 0) drain();
  run_written = 1;
  int failed = out.failed;
  close(out.fd);

  if (verbose) {
    struct line l = {.used = 0};
    if (failed) {
      add_text(&l, "spanrun: cannot write results file `");
      add_text(&l, path);
      add_text(&l, "': ");
      add_text(&l, from_signal ? "write error" : strerror(failed));
      print_line(&l);
    } else if (out.written != 0) {
      add_text(&l, "spanrun: results written to `");
      add_text(&l, path);
      add_text(&l, "'");
      print_line(&l);
    }
    report_limits(path);
  }

done:
  in_flush = 0;
  atomic_store_explicit(&busy, 0, memory_order_release);
}

void spanrun_writer_after_fork(void) {
  atomic_store_explicit(&busy, 0, memory_order_relaxed);
  in_flush = 0;
  run_written = 0;
  capacity_reported = 0;
  arena_reported = 0;
}
