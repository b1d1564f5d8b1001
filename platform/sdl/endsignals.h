// The signals that end the program as Esc does: SIGTERM, SIGINT, SIGHUP (its terminal
// closed) and SIGQUIT. A caught signal is remembered and wakes the back-end's event wait
// through a pipe, so that it is seen at once whatever the back-end is doing; once the window
// is gone and only the closing text is left to write, a signal ends the process at once.
#pragma once

namespace sdl {

// Installs the handlers; before SDL starts, so that SDL installs none of its own.
void catchendsignals();
// The first end signal caught so far, or 0.
int endsignal();
// Readable once an end signal has been caught (never drained): for poll().
int endsignalfd();
// From now on an end signal ends the process at once, by the signal's own default action:
// nothing is left that a blocked write could hold up.
void endatonce();

}  // namespace sdl
