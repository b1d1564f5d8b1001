// Why SDL's X11 driver could not start, in words: SDL says only "x11 not available", and the
// cause is either a line that Xlib or libxcb writes to standard error on its own (the
// server's refusal, "Authorization required, ...") or an errno that nobody reports (too
// many open files, no server at that address).
#pragma once

#include <functional>
#include <string>

namespace sdl::x11 {

// Runs `start` with what the process writes to standard error meanwhile caught rather than
// shown; `caught` gets it (at most what a pipe holds, 64 kB). Standard error is back as it
// was before this returns.
bool catching_stderr(const std::function<bool()>& start, std::string& caught);

// One line for a failed X11 start: what the libraries wrote (`said`) when they wrote
// anything, else why a connection of its own to the same display fails, else the errno
// that SDL's start left (`sdl_errno`, 0 for none).
std::string start_failure(const std::string& said, int sdl_errno);

}  // namespace sdl::x11
