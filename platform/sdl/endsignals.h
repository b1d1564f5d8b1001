// The signals that end the program. SIGTERM, SIGINT, SIGHUP (its terminal closed) and
// SIGQUIT end it as Esc does; every other signal whose default action ends a process and
// that another process sends (SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ,
// SIGVTALRM, SIGPROF, ...) ends it the same way, and then ends the process by that signal,
// so that whoever sent it sees it did. A caught signal is remembered and wakes the
// back-end's event wait through a pipe, so that it is seen at once whatever the back-end is
// doing. The SIGPIPE and SIGXFSZ that the process's own write raises (a pipe without a
// reader, the file size limit) end nothing: the write fails and says why.
//
// Until the display has started (an X server that never answers holds the start) and once
// the window is gone and only the closing text is left to write, a signal ends the process
// at once by its own default action: nothing is on the screen to put back.
//
// A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) or SIGABRT leaves nothing that
// can go on: the display mode is put back first, where one was changed, and then the
// signal has its own effect.
#pragma once

namespace sdl {

// Installs the handlers, in the mode that ends at once; before SDL starts, so that SDL
// installs none of its own.
void catch_end_signals();
// From now on an end signal is remembered and the program ends as Esc ends it.
void end_like_esc();
// From now on an end signal ends the process at once, by the signal's own default action:
// nothing is left that a blocked write could hold up.
void end_at_once();
// The first end signal caught so far, or 0.
int end_signal();
// Readable once an end signal has been caught (never drained): for poll().
int end_signal_fd();
// Where the caught signal is one that ends the process by itself, ends it by that signal.
void end_by_caught_signal();
// Run by a fault or SIGABRT before the process ends (the display mode put back); it cannot
// wait for anything the fault may have left held.
void before_fault(void (*action)());

}  // namespace sdl
