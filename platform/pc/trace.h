// How the trace writes values: texts double-quoted, with every byte outside 0x20-0x7E and
// the characters '"' and '\' written as \xHH.
#pragma once

#include <string>
#include <string_view>

namespace pc {

std::string quoted(std::string_view text);

}  // namespace pc
