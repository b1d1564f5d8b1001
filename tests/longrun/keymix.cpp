/*
 * Builds a repeatable mix of key tokens from the caller's random engine. A fixed opening takes
 * every token of the three tables once, then adds three text-page visits; weighted draws fill the
 * rest. The same seed and count give the same mix with the same standard library.
 */
#include "tests/longrun/keymix.h"

#include <array>
#include <cstdio>

#include "platform/keys/scancodes.h"

namespace longrun {

namespace {

const std::vector<std::string> moves{"Up", "Down", "Left", "Right", "KP8", "KP2", "KP4", "KP6",
                                     // an arrow whose character is another digit moves the box
                                     "0x4832", "0x5038"};
const std::vector<std::string> commands{"*", "+", "-", "B",   "C",   "F",  "G", "M",
                                        "R", "W", "Y", "b",   "c",   "f",  "g", "m",
                                        "r", "w", "y", "KP+", "KP-", "KP*"};
const std::vector<std::string> ignored{"a",     "x",     "z",   "8",         "0",      "?",
                                       "Enter", "Space", "Tab", "Backspace", "Home",   "End",
                                       "PgUp",  "PgDn",  "Ins", "Del",       "F1",     "F10",
                                       "KP5",   "KP0",   "KP.", "KP/",       "KPEnter"};

std::string raw(std::mt19937& random) {
  std::uniform_int_distribution<int> scan(0, keys::scan::f12), character(0, 255);
  int c = character(random);
  if (c == 27) c = 26;  // never Esc
  char token[8];
  // The scan code is the high byte, the character the low one: 0x48 and 0x32 give 0x4832, six
  // characters and a terminator.
  std::snprintf(token, sizeof token, "0x%02X%02X", scan(random), c);
  return token;
}

template <typename List>
const std::string& pick(std::mt19937& random, const List& list) {
  // The bounds are inclusive, and an empty list would wrap the upper one round, so the list must
  // hold something.
  return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
}

}  // namespace

std::vector<std::string> keymix(std::mt19937& random, std::size_t count) {
  std::vector<std::string> tokens;
  auto visit = [&](const std::string& any) {
    // Parity of the size picks the letter: after the 55 table tokens the first visit opens with t.
    tokens.push_back(tokens.size() % 2 ? "t" : "T");
    tokens.push_back(any);
  };
  for (const auto* list : {&moves, &commands, &ignored}) {
    for (const std::string& token : *list) tokens.push_back(token);
  }
  visit("x");
  visit("Up");
  visit(raw(random));
  // Then at random: mostly moves, which are cheap, and enough commands and visits that
  // every frame kind keeps coming back.
  std::discrete_distribution<int> kind({40, 25, 20, 3, 2});
  while (tokens.size() < count) {
    // The weights add up to 90, so about 44 % of draws are moves (40/90).
    switch (kind(random)) {
      case 0:
        tokens.push_back(pick(random, moves));
        break;
      case 1:
        tokens.push_back(pick(random, commands));
        break;
      case 2:
        tokens.push_back(pick(random, ignored));
        break;
      case 3:
        tokens.push_back(raw(random));
        break;
      default:
        visit(std::uniform_int_distribution<int>(0, 1)(random) ? pick(random, moves)
                                                               : pick(random, ignored));
        break;
    }
  }
  // A visit adds two tokens and can overshoot by one; the cut then leaves its T or t last. A count
  // below 61 shortens the fixed opening.
  tokens.resize(count);
  return tokens;
}

std::string script(const std::vector<std::string>& tokens) {
  std::string out;
  for (const std::string& token : tokens) {
    if (!out.empty()) out += ' ';
    out += token;
  }
  return out;
}

}  // namespace longrun
