#include "platform/sdl/endsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

namespace sdl {

namespace {

// Ended as Esc ends the program, with its status 0.
constexpr int likeesc[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Every other signal whose default action ends the process and that can be caught, bar
// the faults.
std::vector<int> ending() {
  std::vector<int> numbers(std::begin(likeesc), std::end(likeesc));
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
void (*faultaction)() = nullptr;
struct sigaction beforeus[65] = {};  // what each fault did before these handlers

bool raisedbyownwrite(int number, const siginfo_t* info) {
  return (number == SIGPIPE || number == SIGXFSZ) && info != nullptr && info->si_pid == getpid();
}

void onsignal(int number, siginfo_t* info, void*) {
  if (raisedbyownwrite(number, info)) return;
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

void onfault(int number, siginfo_t* info, void*) {
  if (faultaction != nullptr) {
    void (*action)() = faultaction;
    faultaction = nullptr;  // once, even if the action itself faults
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
  sigaction(number, &beforeus[number], nullptr);
}

void install(int number, void (*handler)(int, siginfo_t*, void*), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  for (int other : likeesc) sigaddset(&action.sa_mask, other);
  // No SA_RESTART: a write blocked on a full pipe returns, so the signal is seen.
  action.sa_flags = SA_SIGINFO;
  sigaction(number, &action, previous);
}

}  // namespace

void catchendsignals() {
  if (wake[0] < 0 && pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  for (int number : ending()) install(number, onsignal, nullptr);
  for (int number : faults) install(number, onfault, &beforeus[number]);
}

void endlikeesc() {
  atonce = 0;
}

void endatonce() {
  atonce = 1;
}

int endsignal() {
  return caught;
}

int endsignalfd() {
  return wake[0];
}

void endbycaughtsignal() {
  const int number = caught;
  if (number == 0) return;
  for (int own : likeesc) {
    if (number == own) return;
  }
  std::signal(number, SIG_DFL);
  std::raise(number);
}

void beforefault(void (*action)()) {
  faultaction = action;
}

}  // namespace sdl
