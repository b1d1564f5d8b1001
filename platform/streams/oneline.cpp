#include "platform/streams/oneline.h"

#include <cstdio>

#include "platform/text/utf8.h"

namespace streams {

namespace {

// The well-formed UTF-8 character of two to four bytes that starts the text: it must read
// back to the same bytes (no overlong form, nothing cut short) and be a character (not a
// surrogate, nothing past U+10FFFF). A length of 0 when there is none.
struct Character {
  std::size_t length = 0;
  char32_t code = 0;
};

Character well_formed(std::string_view text) {
  std::string_view rest = text;
  const char32_t c = text::nextcodepoint(rest);
  const std::size_t length = text.size() - rest.size();
  if (length < 2 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  if (text::utf8(c) != text.substr(0, length)) return {};
  return {length, c};
}

// Characters that change how a terminal lays out the rest of the line: the marks,
// embeddings, overrides and isolates that reorder text (a name could show its end first),
// and the line and paragraph separators, which start a new line where a terminal or a log
// viewer honours them.
bool movestext(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

bool is_c1_control(char32_t c) {
  return c >= 0x80 && c < 0xA0;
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
    } else if (const Character c = well_formed(text.substr(i));
               c.length > 0 && !is_c1_control(c.code) && !movestext(c.code)) {
      out += text.substr(i, c.length);
      i += c.length;
    } else {
      // A C0 control, DEL, a C1 control, a character that moves text, or a byte out of
      // place.
      const std::size_t bytes = c.length > 0 ? c.length : 1;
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
