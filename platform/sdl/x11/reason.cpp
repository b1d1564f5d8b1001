/*
 * Captures what libraries print on standard error by swapping descriptor 2 for a pipe, and turns a
 * failed X11 start into one sentence. start_failure prefers the text it is given; without any, it
 * opens connections of its own under the same capture and reports what they print, or else their
 * errno. The swap holds for the whole process, so what other threads print meanwhile is caught
 * too.
 */
#include "platform/sdl/x11/reason.h"

#include <SDL_config.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include "platform/streams/oneline.h"

namespace sdl::x11 {

bool catching_stderr(const std::function<bool()>& start, std::string& caught) {
  int pipe[2];
  const int saved = dup(STDERR_FILENO);
  // Without a spare descriptor or a pipe, start still runs, with its messages left uncaught.
  // O_NONBLOCK matters because nothing reads until start returns: a write to a full pipe fails
  // instead of blocking for good.
  if (saved < 0 || pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (saved >= 0) close(saved);
    return start();
  }
  dup2(pipe[1], STDERR_FILENO);
  close(pipe[1]);
  const bool started = start();
  dup2(saved, STDERR_FILENO);
  close(saved);
  char block[4096];
  for (ssize_t got; (got = read(pipe[0], block, sizeof block)) > 0;) caught.append(block, got);
  close(pipe[0]);
  return started;
}

std::string start_failure(const std::string& said, int sdl_errno) {
  const char* name = std::getenv("DISPLAY");
  const std::string display = streams::quoted(name != nullptr ? name : "");
  std::string text = said;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (!text.empty()) {
    return "the X server " + display + " refused the connection: " + streams::oneline(text);
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL's X11 driver holds two connections to the server (the second wakes its event wait):
  // so the same two are tried here.
  std::string more;
  Display* connections[2] = {nullptr, nullptr};
  int cause = 0;
  catching_stderr(
      [&] {
        for (Display*& connection : connections) {
          // Cleared before and copied right after each attempt, so that neither an older errno nor
          // a later call's is reported as the cause.
          errno = 0;
          connection = XOpenDisplay(nullptr);
          cause = errno;
          if (connection == nullptr) return false;
        }
        return true;
      },
      more);
  // The second is tried only after the first has opened, so it alone tells whether both did.
  const bool both = connections[1] != nullptr;
  for (Display* connection : connections) {
    if (connection != nullptr) XCloseDisplay(connection);
  }
  if (both) {
    // The connections themselves work: what failed is something more that SDL's start needs.
    return "the X server " + display + " answers, yet SDL's X11 driver cannot start" +
           (sdl_errno != 0 ? std::string(": ") + std::strerror(sdl_errno) : std::string());
  }
  while (!more.empty() && (more.back() == '\n' || more.back() == '\r')) more.pop_back();
  if (!more.empty()) {
    return "the X server " + display + " refused the connection: " + streams::oneline(more);
  }
  if (cause != 0) {
    return "no connection to the X server " + display + ": " + std::strerror(cause);
  }
#endif
  return "no connection to the X server " + display;
}

}  // namespace sdl::x11
