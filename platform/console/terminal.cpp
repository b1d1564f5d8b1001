#include "platform/console/terminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace console {

namespace {

// Kept where a signal handler can reach them.
volatile int terminal = -1;
int ownedfd = -1;  // opened here, so closed here
long textmode = KD_TEXT;
long keyboard_mode = K_UNICODE;

constexpr int crashes[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// A crash puts the terminal back first, then takes its usual course.
void oncrash(int number) {
  release_terminal();
  std::signal(number, SIG_DFL);
  std::raise(number);
}

bool is_terminal(int fd, long& mode) {
  int kdmode = 0;
  if (ioctl(fd, KDGETMODE, &kdmode) != 0) return false;
  mode = kdmode;
  return true;
}

bool take(int fd) {
  long mode = 0;
  int kbmode = 0;
  if (!is_terminal(fd, mode) || ioctl(fd, KDGKBMODE, &kbmode) != 0) return false;
  // The keyboard goes off first: a terminal that cannot be changed is left as it is.
  if (ioctl(fd, KDSKBMODE, K_OFF) != 0) return false;
  if (ioctl(fd, KDSETMODE, KD_GRAPHICS) != 0) {
    ioctl(fd, KDSKBMODE, kbmode);
    return false;
  }
  textmode = mode;
  keyboard_mode = kbmode;
  terminal = fd;
  return true;
}

}  // namespace

bool take_terminal() {
  if (terminal >= 0) return true;
  bool taken = false;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!taken) taken = take(fd);
  }
  for (const char* path : {"/dev/tty", "/dev/tty0"}) {
    if (taken) break;
    const int fd = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    taken = take(fd);
    if (taken) {
      ownedfd = fd;
    } else {
      close(fd);
    }
  }
  if (!taken) return false;
  struct sigaction action {};
  action.sa_handler = oncrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int number : crashes) sigaction(number, &action, nullptr);
  return true;
}

void release_terminal() {
  const int fd = terminal;
  if (fd < 0) return;
  terminal = -1;
  ioctl(fd, KDSETMODE, textmode);
  ioctl(fd, KDSKBMODE, keyboard_mode);
  // Whatever reached the terminal while its keyboard was off is not typed into the shell.
  tcflush(fd, TCIFLUSH);
  if (fd == ownedfd) {
    close(fd);
    ownedfd = -1;
  }
}

}  // namespace console
