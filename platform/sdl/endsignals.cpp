#include "platform/sdl/endsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

namespace sdl {

namespace {

// Ended as Esc ends the program, with its status 0.
constexpr int like_esc[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Every other signal whose default action ends the process and that can be caught, bar
// the faults.
std::vector<int> ending() {
  std::vector<int> numbers(std::begin(like_esc), std::end(like_esc));
  numbers.insert(numbers.end(),
                 {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO});
#if defined(SIGSTKFLT)
  numbers.push_back(SIGSTKFLT);
#endif
#if defined(SIGPWR)
  numbers.push_back(SIGPWR);
#endif
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
  return numbers;
}

constexpr int faults[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

volatile std::sig_atomic_t caught = 0;
volatile std::sig_atomic_t atonce = 1;
int wake[2] = {-1, -1};
void (*fault_action)() = nullptr;
struct sigaction before_us[65] = {};  // what each fault did before these handlers

bool raised_by_own_write(int number, const siginfo_t* info) {
  return (number == SIGPIPE || number == SIGXFSZ) && info != nullptr && info->si_pid == getpid();
}

void on_signal(int number, siginfo_t* info, void*) {
  if (raised_by_own_write(number, info)) return;
  if (atonce) {
    // Blocked while this handler runs, so it takes effect as the handler returns.
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  if (caught == 0) caught = number;
  const int saved = errno;
  if (wake[1] >= 0) (void)!write(wake[1], "", 1);
  errno = saved;
}

void on_fault(int number, siginfo_t* info, void*) {
  if (fault_action != nullptr) {
    void (*action)() = fault_action;
    fault_action = nullptr;  // once, even if the action itself faults
    action();
  }
  // A fault of the program's own happens again as the handler returns, to what the signal
  // did before (the default, or a sanitizer's report); one that was sent (kill, abort) has
  // its default effect.
  if (info == nullptr || info->si_code <= 0) {
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  sigaction(number, &before_us[number], nullptr);
}

void install(int number, void (*handler)(int, siginfo_t*, void*), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  for (int other : like_esc) sigaddset(&action.sa_mask, other);
  // No SA_RESTART: a write blocked on a full pipe returns, so the signal is seen.
  action.sa_flags = SA_SIGINFO;
  sigaction(number, &action, previous);
}

}  // namespace

void catch_end_signals() {
  if (wake[0] < 0 && pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  for (int number : ending()) install(number, on_signal, nullptr);
  for (int number : faults) install(number, on_fault, &before_us[number]);
}

void end_like_esc() {
  atonce = 0;
}

void end_at_once() {
  atonce = 1;
}

int end_signal() {
  return caught;
}

int end_signal_fd() {
  return wake[0];
}

void end_by_caught_signal() {
  const int number = caught;
  if (number == 0) return;
  for (int own : like_esc) {
    if (number == own) return;
  }
  std::signal(number, SIG_DFL);
  std::raise(number);
}

void before_fault(void (*action)()) {
  fault_action = action;
}

}  // namespace sdl
