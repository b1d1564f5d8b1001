/*
 * Writes a keystroke as its hexadecimal word, with the character for streams.
 */
#include "platform/keys/keystroke.h"

#include <cstdio>
#include <ostream>

namespace keys {

std::string describe(Keystroke key) {
  // Room for "0x", four digits and the ending null; 16 bits need no more.
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(word(key)));
  return text;
}

std::ostream& operator<<(std::ostream& out, Keystroke key) {
  out << describe(key);
  if (key.character >= 0x20 && key.character < 0x7F) {
    out << " '" << static_cast<char>(key.character) << "'";
  }
  return out;
}

}  // namespace keys
