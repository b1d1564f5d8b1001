// Writing the program's output whole to standard output.
#pragma once

#include <string>
#include <string_view>

namespace streams {

// Writes all of `text` to standard output; false, with the reason in `reason`, when it
// cannot. A pipe whose reader has gone is such a failure too, said as the others are,
// rather than the silent end that SIGPIPE would bring.
bool writeall(std::string_view text, std::string& reason);

}  // namespace streams
