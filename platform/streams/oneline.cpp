#include "platform/streams/oneline.h"

#include <cstdio>

#include "platform/vga/utf8.h"

namespace streams {

namespace {

// The length of the well-formed UTF-8 character of two to four bytes that starts the text,
// or 0: it must read back to the same bytes (no overlong form, nothing cut short) and be a
// character (not a surrogate, nothing past U+10FFFF).
std::size_t wellformed(std::string_view text) {
  std::string_view rest = text;
  const char32_t c = vga::nextcodepoint(rest);
  const std::size_t length = text.size() - rest.size();
  if (length < 2 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return vga::utf8(c) == text.substr(0, length) ? length : 0;
}

void hex(std::string& out, unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
  out += escaped;
}

}  // namespace

std::string oneline(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '\\') out += '\\';
      out += static_cast<char>(byte);
      ++i;
    } else if (byte == '\n' || byte == '\t' || byte == '\r') {
      out += byte == '\n' ? "\\n" : byte == '\t' ? "\\t" : "\\r";
      ++i;
    } else if (const std::size_t length = wellformed(text.substr(i));
               length > 0 && !(byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      out += text.substr(i, length);
      i += length;
    } else {
      // A C0 control, DEL, a C1 control (C2 80 to C2 9F) or a byte out of place.
      const std::size_t bytes = length > 0 ? length : 1;
      for (std::size_t k = 0; k < bytes; ++k) hex(out, static_cast<unsigned char>(text[i + k]));
      i += bytes;
    }
  }
  return out;
}

std::string quoted(std::string_view text) {
  // Appended piece by piece: GCC 12 at -O3 takes "'" + text for an overlapping copy
  // (-Wrestrict) and warns falsely.
  std::string out = "'";
  out += oneline(text);
  out += '\'';
  return out;
}

}  // namespace streams
