// Long key scripts of every kind of key but Esc, as brellix-replay's key tokens.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace longrun {

// `count` tokens: moves of both overlays, the command characters, visits to the text page
// (T or t and then any key), keypad and function keys, keys the program ignores and raw
// keystrokes. The first hundred hold one of each kind; none is Esc. The last may leave the
// program on the text page, waiting for any key.
std::vector<std::string> keymix(std::mt19937& random, std::size_t count);

// The tokens with single spaces between them.
std::string script(const std::vector<std::string>& tokens);

}  // namespace longrun
