/*
 * Escapes text so that it stays on one trace line.
 */
#include "platform/pc/trace.h"

namespace pc {

std::string quoted(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "\"";
  // Unsigned keeps c >> 4 within 0 to 15: byte 0xE9 comes out as \xE9.
  for (unsigned char c : text) {
    if (c >= 0x20 && c <= 0x7E && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  out += '"';
  return out;
}

}  // namespace pc
