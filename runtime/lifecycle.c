/* When results are written: at normal exit, on RTIL_Flush, on the
 * terminating signals, on crashes; and what a forked child starts with.
 *
 * - Start: before main when RTIL_boot is set (and earlier still if an
 *   instrumented constructor reaches a probe first); with -rtil-wait
 *   (RTIL_boot 0) at RTIL_Init, and nothing is counted before it.
 * - RTIL_hook_at_exit: written by a destructor that runs after the
 *   program's atexit handlers, its static destructors and its own
 *   destructor functions, so that their probes count too.
 * - RTIL_trap_signals: SIGINT, SIGTERM and SIGHUP write the results, then
 *   take their usual effect. RTIL_use_vulture: so do SIGSEGV, SIGBUS,
 *   SIGILL, SIGFPE and SIGABRT, on an alternate stack so that a stack
 *   overflow of the starting thread still writes. An ignored signal stays
 *   ignored. A handler found in place (the copy of this library in a shared
 *   library loaded earlier, or another library's) is called after ours
 *   instead of the usual effect; a handler the program installs later
 *   replaces ours. The destructor puts the earlier handler back, so that a
 *   shared library that is unloaded leaves no handler behind.
 * - fork: the child starts with zeroed counts and rows and writes a run of
 *   its own.
 * The program's exit status is never changed. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>

#include "spanrun.h"
#include "spanrun_internal.h"

enum { SIGNAL_SLOTS = 65 };
static struct sigaction earlier[SIGNAL_SLOTS];
static unsigned char trapped[SIGNAL_SLOTS];

static void after_fork_in_child(void) {
  struct spanrun_table *t = atomic_load_explicit(&spanrun_current, memory_order_acquire);
  if (t != NULL) spanrun_table_reset(t);
  spanrun_modules_reset();
  spanrun_writer_after_fork();
}

static void on_signal(int signal_number, siginfo_t *info, void *context) {
  int saved = errno;
  spanrun_flush(1);
  const struct sigaction *next = &earlier[signal_number];
  if (next->sa_flags & SA_SIGINFO) {
    next->sa_sigaction(signal_number, info, context);
  } else if (next->sa_handler != SIG_DFL && next->sa_handler != SIG_IGN) {
    next->sa_handler(signal_number);
  } else {
    /* The usual effect: the signal is delivered again with the default
     * action when this handler returns, or the fault repeats. */
    struct sigaction usual;
    memset(&usual, 0, sizeof usual);
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    sigaction(signal_number, &usual, NULL);
    raise(signal_number);
  }
  errno = saved;
}

static void trap(int signal_number, int on_alternate_stack) {
  struct sigaction old;
  if (signal_number >= SIGNAL_SLOTS || sigaction(signal_number, NULL, &old) != 0) return;
  if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) return;
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_RESTART | (on_alternate_stack ? SA_ONSTACK : 0);
  earlier[signal_number] = old;
  if (sigaction(signal_number, &action, NULL) == 0) trapped[signal_number] = 1;
}

static void untrap_all(void) {
  for (int n = 1; n < SIGNAL_SLOTS; n++) {
    struct sigaction current;
    if (!trapped[n] || sigaction(n, NULL, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == on_signal)
      sigaction(n, &earlier[n], NULL);
    trapped[n] = 0;
  }
}

static void alternate_stack(void) {
  stack_t current;
  if (sigaltstack(NULL, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  const size_t size = 64 * 1024;
  void *memory = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t fresh = {.ss_sp = memory, .ss_size = size, .ss_flags = 0};
  if (sigaltstack(&fresh, NULL) != 0) munmap(memory, size);
}

void spanrun_install_hooks(void) {
  pthread_atfork(NULL, NULL, after_fork_in_child);
  if (RTIL_trap_signals) {
    trap(SIGINT, 0);
    trap(SIGTERM, 0);
    trap(SIGHUP, 0);
  }
  if (RTIL_use_vulture) {
    alternate_stack();
    static const int crashes[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
    for (size_t i = 0; i < sizeof crashes / sizeof crashes[0]; i++) trap(crashes[i], 1);
  }
}

/* The offset module refers to this, so that the link takes the library's
 * start and exit hooks even when every module counts inline and calls
 * nothing of the library. */
const char spanrun_lifecycle = 1;

__attribute__((constructor(101))) static void start_before_main(void) {
  spanrun_take_results_path();
  if (RTIL_boot) spanrun_start();
}

__attribute__((destructor(101))) static void write_at_exit(void) {
  if (RTIL_hook_at_exit) spanrun_flush(0);
  untrap_all();
}

/* Modules that count inline count from the start; with -rtil-wait what
 * they counted before the first RTIL_Init is dropped here. */
void RTIL_Init(void) {
  if (!RTIL_boot && atomic_load_explicit(&spanrun_current, memory_order_acquire) == NULL)
    spanrun_modules_reset();
  spanrun_start();
}

void RTIL_Flush(void) { spanrun_flush(0); }
