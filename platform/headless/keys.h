// The key script: tokens that each stand for one keystroke, as the BIOS keyboard service
// returns it (character, scan code).
#pragma once

#include <cstddef>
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

// The tokens of a script read a byte at a time, so that a script from a file or a stream is
// never held whole: it may come in pieces of any size, a token running from one into the
// next.
class KeyTokens {
 public:
  // The key whose token this byte ends, if it ends one. Nothing more after a bad token.
  std::optional<pc::Keystroke> take(char byte);
  // At the end of the script: the key of the token it ends, if any.
  std::optional<pc::Keystroke> end();

  bool failed() const { return !bad_.empty(); }
  // The bad token as messages quote it (see KeyScript::bad), and its line.
  const std::string& bad() const { return bad_; }
  std::size_t badline() const { return badline_; }

 private:
  std::optional<pc::Keystroke> endtoken();
  void refuse();

  std::string token_;  // the token being read
  std::size_t line_ = 1;
  std::string bad_;
  std::size_t badline_ = 0;
};

}  // namespace headless
