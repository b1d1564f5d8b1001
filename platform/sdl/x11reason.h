// Why SDL's X11 driver could not start, in words: SDL says only "x11 not available", and the
// cause is either a line that Xlib or libxcb writes to standard error on its own (the
// server's refusal, "Authorization required, ...") or an errno that nobody reports (too
// many open files, no server at that address).
#pragma once

#include <functional>
#include <string>

namespace sdl {

// Runs `start` with what the process writes to standard error meanwhile caught rather than
// shown; `caught` gets it (at most what a pipe holds, 64 kB). Standard error is back as it
// was before this returns.
bool catchingstderr(const std::function<bool()>& start, std::string& caught);

// One line for a failed X11 start: what the libraries wrote (`said`) when they wrote
// anything, else why a connection of its own to the same display fails, else the errno
// that SDL's start left (`sdlerrno`, 0 for none).
std::string x11failure(const std::string& said, int sdlerrno);

}  // namespace sdl
