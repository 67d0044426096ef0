// Ctrl-C at a terminal: the handler counts interrupts and notices a second
// one within a second; the search and the readers of standard input ask
// about them. The handler's state is the few signal-safe flags below, not
// part of the engine's state.
#include "interrupt.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace {

constexpr long QUIT_WINDOW_NS = 1000000000L;  // a second interrupt within this ends the program

volatile std::sig_atomic_t at_terminal = 0;     // standard input is a terminal
volatile std::sig_atomic_t interrupts = 0;      // interrupts taken at a terminal
volatile std::sig_atomic_t quit_requested = 0;  // a second one came within the window
std::sig_atomic_t interrupts_at_start = 0;      // the count when the computation began
timespec last_interrupt = {};                   // written by the handler only
std::atomic<bool (*)()> stop_source{nullptr};   // set_stop_source

extern "C" void on_interrupt(int) {
  if (!at_terminal) return;  // an interface's interrupt: ignored
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);  // safe in a signal handler
  const long since = (now.tv_sec - last_interrupt.tv_sec) * 1000000000L + (now.tv_nsec - last_interrupt.tv_nsec);
  if (interrupts > 0 && since < QUIT_WINDOW_NS) quit_requested = 1;
  last_interrupt = now;
  interrupts = interrupts + 1;
}

}  // namespace

void install_interrupt_handler() {
  at_terminal = isatty(STDIN_FILENO) ? 1 : 0;
  struct sigaction action = {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // reads go on; wait_for_input notices an interrupt
  sigaction(SIGINT, &action, nullptr);
}

void interrupt_begin_computation() { interrupts_at_start = interrupts; }

bool interrupt_stop_pending() {
  if (interrupts != interrupts_at_start || quit_requested) return true;
  bool (*source)() = stop_source.load(std::memory_order_relaxed);
  return source != nullptr && source();
}

void set_stop_source(bool (*source)()) { stop_source.store(source, std::memory_order_relaxed); }

bool interrupt_quit_requested() { return quit_requested != 0; }

bool wait_for_input() {
  if (!at_terminal) return !quit_requested;
  // The interrupt is blocked between the test of the flag and the wait, and
  // let through only during the wait, so that none is missed in between.
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  for (;;) {
    if (quit_requested) break;
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&input, 1, nullptr, &previous);
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;  // a failure is the read's to report
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return !quit_requested;
}
