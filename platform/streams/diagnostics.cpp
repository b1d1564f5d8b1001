#include "platform/streams/diagnostics.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace streams {

namespace {

unsigned long dropped = 0;
bool cut = false;  // a line went out in part: the next one starts on a line of its own

// A write to a pipe without a reader raises SIGPIPE, which would end the process: it is held
// back for the write, and the one the write raised is taken away again.
ssize_t write_without_sigpipe(const char* data, std::size_t size) {
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  sigset_t pending;
  sigpending(&pending);
  const bool before = sigismember(&pending, SIGPIPE) == 1;
  ssize_t written = send(STDERR_FILENO, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (written < 0 && errno == ENOTSOCK) {
    // Not a socket: a descriptor that could block is only written when it has room.
    pollfd room{STDERR_FILENO, POLLOUT, 0};
    const bool blocking = (fcntl(STDERR_FILENO, F_GETFL) & O_NONBLOCK) == 0;
    if (blocking && (poll(&room, 1, 0) != 1 || (room.revents & (POLLOUT | POLLERR)) == 0)) {
      errno = EAGAIN;
      written = -1;
    } else {
      written = write(STDERR_FILENO, data, size);
    }
  }
  const int saved = errno;
  if (written < 0 && saved == EPIPE && !before) {
    const timespec now{0, 0};
    sigtimedwait(&pipe, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
  return written;
}

// True when all of it went out.
bool put(const std::string& text) {
  ssize_t written;
  do {
    written = write_without_sigpipe(text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  if (written > 0 && static_cast<std::size_t>(written) < text.size()) cut = true;
  return written >= 0 && static_cast<std::size_t>(written) == text.size();
}

// Writes the text on a line of its own; false, counted, when it did not all go out.
bool putline(std::string text) {
  const bool wascut = cut;
  if (wascut) text.insert(0, "\n");
  cut = false;
  if (put(text)) return true;
  cut = cut || wascut;
  return false;
}

// The count of the lines dropped, if any; false when even that cannot be written now.
bool noted_dropped() {
  if (dropped == 0) return true;
  const std::string note = std::string(program_invocation_short_name) + ": " +
                           std::to_string(dropped) + (dropped == 1 ? " line" : " lines") +
                           " for standard error dropped: it could take no more\n";
  if (!putline(note)) return false;
  dropped = 0;
  return true;
}

void emit(std::string text) {
  if (!noted_dropped() || !putline(std::move(text))) ++dropped;
}

}  // namespace

void guard_standard_error() {
  struct stat about {};
  if (fstat(STDERR_FILENO, &about) != 0) return;
  if (!S_ISFIFO(about.st_mode) && !S_ISCHR(about.st_mode)) return;
  const int own = open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Where it cannot be opened again (no /proc, a pipe without a reader), each line waits
  // for nothing: it is written only when the descriptor has room.
  if (own < 0) return;
  dup2(own, STDERR_FILENO);  // dup2 leaves close-on-exec off, as descriptor 2 was
  close(own);
}

void diagnostic(std::string_view line) {
  std::string text(line);
  text += '\n';
  emit(std::move(text));
}

void diagnosticf(const char* format, ...) {
  char line[4096];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  diagnostic(line);
}

void say_dropped() {
  noted_dropped();
}

}  // namespace streams
