// The virtual terminal the console shows: put in graphics mode with its keyboard off while
// the pattern is up (the kernel then draws no text over the picture, echoes no key and
// switches to no other terminal), and put back as it was on every end that can be caught,
// a crash's signals included.
#pragma once

namespace console {

// Finds the program's virtual terminal (a standard descriptor that is one, the controlling
// terminal, else the one in front) and takes it; false when there is none that the program
// may change (started from elsewhere, as over ssh).
bool take_terminal();
// Puts the terminal's mode and keyboard back; nothing when it was not taken. Safe in a
// signal handler.
void release_terminal();

}  // namespace console
