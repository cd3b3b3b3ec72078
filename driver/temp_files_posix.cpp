// POSIX services of the temporary file list: unlink, rmdir, mkdir, and the
// interrupt handler for SIGINT, SIGTERM and SIGHUP, which uses only
// async-signal-safe calls.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "driver/temp_files.h"

namespace spanlight::driver {

namespace {

const int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The list the handler empties; set once by install_interrupt_handler.
std::atomic<const TempFiles*> interrupt_list{nullptr};

extern "C" void on_interrupt(int signal_number) {
  if (const TempFiles* list = interrupt_list.load()) list->remove_all_on_interrupt();
  // End as the signal would have ended the process.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void TempFiles::delete_file(const char* path) noexcept { ::unlink(path); }

void TempFiles::delete_directory(const char* path) noexcept { ::rmdir(path); }

bool TempFiles::create_directory(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

static_assert(sizeof(sigset_t) <= 256, "the saved signal mask must fit");

TempFiles::InterruptBlock::InterruptBlock() {
  sigset_t block;
  sigemptyset(&block);
  for (int s : kInterruptSignals) sigaddset(&block, s);
  sigset_t saved;
  ::sigprocmask(SIG_BLOCK, &block, &saved);
  std::memcpy(saved_, &saved, sizeof saved);
}

TempFiles::InterruptBlock::~InterruptBlock() {
  sigset_t saved;
  std::memcpy(&saved, saved_, sizeof saved);
  ::sigprocmask(SIG_SETMASK, &saved, nullptr);
}

void TempFiles::install_interrupt_handler() {
  interrupt_list.store(this);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  for (int s : kInterruptSignals) sigaddset(&action.sa_mask, s);
  for (int s : kInterruptSignals) {
    struct sigaction previous;
    // A signal the parent set to be ignored stays ignored (as a shell's
    // background job expects).
    if (::sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

}  // namespace spanlight::driver
