// How the fuzzer's bytes become keystrokes: dense in the keys the program acts on, so that
// random bytes mostly move overlays and change the run state, and readable, so that a seed
// file is a key sequence one can type.
//
//   0x20-0x7E  the character as typed on a US keyboard, except:
//              ^ _ < >  the arrow keys Up Down Left Right (no character)
//              8 2 4 6  the keypad arrows with their digit (Shift or Num Lock): the bar's moves
//   0x1B       Esc (nowhere else, so that most runs go on)
//   0xE0-0xEF  the key before, 1 to 16 times more: runs that reach the limits of the step
//              and of the overlays
//   0xF0-0xFF  a raw keystroke: the next byte is the character, the one after it the scan code
//   the rest   one of the keys the program knows, or a few it does not, by the byte's value
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pc/backend.h"

namespace fuzzkeys {

// So that one input stays quick to run; keys past this are dropped.
constexpr std::size_t maxkeys = 256;

std::vector<pc::Keystroke> keystrokes(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzkeys
