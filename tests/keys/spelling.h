// Where keystrokes are written as numbers: the check that keeps them spelled through the
// scan-code names and the key names.
#pragma once

#include <string>
#include <vector>

namespace keyspelling {

// The lines (from 1) of C++ source that write a keystroke or a scan code in hex: a pair
// whose second member, the scan code, is a hex number, a case label of two hex digits, or a
// scan code compared with one. Comments, strings and character literals are not code.
std::vector<int> hexkeystrokes(const std::string& source);

}  // namespace keyspelling
