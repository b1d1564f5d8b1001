// The three standard descriptors, open before anything else of a program runs.
#pragma once

namespace streams {

// Opens /dev/null onto descriptor 0, 1 or 2 where one is closed, so that no file or
// connection opened later takes its number and receives what is meant for standard input,
// output or error. Ends the process with status 127 in the rare case where it cannot.
void open_standard_streams();

}  // namespace streams
