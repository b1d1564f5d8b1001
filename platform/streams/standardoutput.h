// Standard output written with every failure said: a full disk, a closed descriptor, and a
// pipe whose reader has gone, which would otherwise end the process silently by SIGPIPE.
#pragma once

#include <string>
#include <string_view>

namespace streams {

// Writes all of `text` to standard output, straight to the descriptor; false, with the
// reason in `reason`, when it cannot.
bool write_standard_output(std::string_view text, std::string& reason);

}  // namespace streams
