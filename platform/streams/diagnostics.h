// Lines on standard error that can never stop the program: a pipe whose reader has gone,
// or one that nobody reads and that is full, neither ends the process nor holds it in a
// write. What cannot be written now is dropped and counted, and the count is said, once,
// with the next line that gets through.
#pragma once

#include <string_view>

namespace streams {

// Where standard error is a pipe or a terminal, puts on descriptor 2 a description of its
// own of the same pipe or terminal that never blocks, so that no writer in the process (the
// libraries' own lines too) can be held up by it; the description others share (a shell's
// terminal) keeps its flags. A file stays as it is: writing to it never waits for a reader.
void guard_standard_error();

// Writes `line` and a line feed to standard error at once or not at all (counted then), never
// waiting and never raising SIGPIPE. From one thread at a time.
void diagnostic(std::string_view line);
// The same, formatted as by printf (a line of up to 4 kB; the line feed is added).
void diagnosticf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Says how many lines were dropped, if any were since the last time it could say so.
void say_dropped();

}  // namespace streams
