// The key script: tokens that each stand for one keystroke, as the BIOS keyboard service
// returns it (character, scan code).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/backend.h"

namespace headless {

// One token: a printable ASCII character as typed on a US keyboard, a key name ("Esc",
// "Up", "F1", "KP8", "KPEnter", ...) or the raw AX value "0xHHHH" (scan code in the high
// byte). Nothing for a token that is none of these.
std::optional<pc::Keystroke> keytoken(std::string_view token);

struct KeyScript {
  std::vector<pc::Keystroke> keys;  // empty when a token is bad
  // The first token that is not a key, as messages quote it (bytes that would move the
  // cursor as \xHH, a long one cut short); empty when all are keys.
  std::string bad;
  std::size_t line = 0;  // the line that token is on, from 1
};

// Tokens separated by runs of white space (spaces, tabs, line ends); an empty script has no
// keys.
KeyScript keyscript(std::string_view script);

// The same for a script that comes in pieces, such as a file read a block at a time, so
// that a long one is never held whole as text: a token may run from one piece into the next.
class KeyReader {
 public:
  // Room for all the keys of a script of `bytes` at once (a key at most every two bytes),
  // so that a long one is never copied into larger room as it grows: the smaller rooms it
  // leaves behind stay in the heap, a fifth more than the keys themselves at 100,000 keys.
  // Pages that no key reaches take no memory.
  void expect(std::size_t bytes);
  // False from the first bad token on: the rest of the script need not be read.
  bool add(std::string_view piece);
  // The keys once the script has ended, or its first bad token.
  KeyScript finish();

 private:
  bool endtoken();
  bool refuse();

  KeyScript script_;
  std::string token_;  // the token being read, which may go on in the next piece
  std::size_t line_ = 1;
};

}  // namespace headless
