// The signals that end the program as Esc does: SIGTERM, SIGINT, SIGHUP and SIGQUIT. They
// are held back from the start and read from a descriptor beside the keyboards, so that the
// display and the terminal are put back before the program ends; once only the closing
// text is left to write, they are let through and end the process at once.
#pragma once

namespace console {

// Holds them back; before any other thread could start.
void hold_end_signals();
// Readable when one has come: for poll().
int endsignalfd();
// Takes what has come; the first end signal caught so far, or 0.
int endsignal();
// Lets them through again: one that comes now ends the process by its default action.
void endatonce();

}  // namespace console
