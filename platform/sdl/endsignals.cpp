#include "platform/sdl/endsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace sdl {

namespace {

constexpr int endings[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t caught = 0;
volatile std::sig_atomic_t atonce = 0;
int wake[2] = {-1, -1};

void onsignal(int number) {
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

}  // namespace

void catchendsignals() {
  if (wake[0] < 0 && pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  struct sigaction action {};
  action.sa_handler = onsignal;
  sigemptyset(&action.sa_mask);
  for (int number : endings) sigaddset(&action.sa_mask, number);
  // No SA_RESTART: a write blocked on a full pipe returns, so the signal is seen.
  action.sa_flags = 0;
  for (int number : endings) sigaction(number, &action, nullptr);
}

int endsignal() {
  return caught;
}

int endsignalfd() {
  return wake[0];
}

void endatonce() {
  atonce = 1;
}

}  // namespace sdl
