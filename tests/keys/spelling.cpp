/*
 * Finds the lines of C++ source that spell a keystroke or scan code in hex. hexkeystrokes passes
 * the source through codeonly, which blanks what is not code, then tries three patterns on each
 * line, so a match must lie within one line.
 */
#include "tests/keys/spelling.h"

#include <regex>
#include <sstream>

namespace keyspelling {

namespace {

// The source with comments, string and character literals blanked, line ends kept.
std::string codeonly(const std::string& source) {
  std::string out;
  enum { code, linecomment, blockcomment, text, character } state = code;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i], next = i + 1 < source.size() ? source[i + 1] : 0;
    switch (state) {
      case code:
        if (c == '/' && next == '/') state = linecomment;
        if (c == '/' && next == '*') state = blockcomment;
        if (c == '"') state = text;
        if (c == '\'') state = character;
        // The state has already changed at an opening quote or slash, so that character is blanked
        // too.
        out += state == code ? c : ' ';
        continue;
      case linecomment:
        if (c == '\n') state = code;
        break;
      case blockcomment:
        if (c == '*' && next == '/') {
          state = code;
          out += "  ";
          // Skips the closing slash, which would otherwise be read as code and could open another
          // comment.
          ++i;
          continue;
        }
        break;
      case text:
      case character:
        // Skipping the character after a backslash keeps an escaped quote from ending the literal.
        if (c == '\\') {
          out += ' ';
          ++i;
        } else if (c == (state == text ? '"' : '\'')) {
          state = code;
        }
        break;
    }
    out += c == '\n' ? '\n' : ' ';
  }
  return out;
}

}  // namespace

std::vector<int> hexkeystrokes(const std::string& source) {
  // The first member may be blank: {'2', 0x48} arrives with its character literal turned into
  // spaces.
  static const std::regex pair(R"(\{\s*[^{},;]*,\s*0[xX][0-9A-Fa-f]{1,2}\s*\})");
  // At most two digits, so a label with a whole keystroke word such as 0x4838 does not match.
  static const std::regex label(R"(\bcase\s+0[xX][0-9A-Fa-f]{1,2}\s*:)");
  static const std::regex compared(R"(\bscan\w*\s*(==|!=|<=|>=|<|>)\s*0[xX])");
  std::vector<int> lines;
  std::istringstream code(codeonly(source));
  int number = 0;
  for (std::string line; std::getline(code, line);) {
    ++number;
    if (std::regex_search(line, pair) || std::regex_search(line, label) ||
        std::regex_search(line, compared)) {
      // One entry per line, however many patterns match it.
      lines.push_back(number);
    }
  }
  return lines;
}

}  // namespace keyspelling
