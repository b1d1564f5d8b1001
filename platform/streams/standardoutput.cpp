#include "platform/streams/standardoutput.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace streams {

namespace {

bool writeeach(std::string_view text, std::string& reason) {
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      reason = written < 0 ? std::strerror(errno) : "nothing could be written";
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool write_standard_output(std::string_view text, std::string& reason) {
  // SIGPIPE ignored while writing, so that a reader gone is EPIPE, a failure like the others.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  const bool written = writeeach(text, reason);
  sigaction(SIGPIPE, &previous, nullptr);
  return written;
}

}  // namespace streams
