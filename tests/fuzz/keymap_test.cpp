// The fuzzer's bytes as keys: readable seeds, raw keystrokes, and every key the program
// acts on reachable from the bytes that are not text.
#include "tests/fuzz/keymap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/keys/names.h"

namespace {

using keys::Keystroke;

std::vector<Keystroke> keystrokes(const std::vector<std::uint8_t>& bytes) {
  return fuzzkeys::keystrokes(bytes.data(), bytes.size());
}

Keystroke named(std::string_view name) {
  return *keys::named(name);
}

// The conversion to unsigned bytes keeps values above 0x7F, such as 0xE2, intact where char is
// signed.
std::vector<std::uint8_t> text(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(Fuzz, SeedTextReadsAsKeys) {
  EXPECT_EQ(keystrokes(text("^_<>8246R+x")),
            (std::vector<Keystroke>{named("Up"), named("Down"), named("Left"), named("Right"),
                                    named("KP8"), named("KP2"), named("KP4"), named("KP6"),
                                    named("R"), named("+"), named("x")}));
  EXPECT_EQ(keystrokes({0x1B}), std::vector<Keystroke>{named("Esc")});
}

// Takes both ends of the raw range, 0xF0 and 0xFF. The two bytes after them are payload and are
// not decoded themselves: '2' does not become a keypad arrow, and zeros are kept.
TEST(Fuzz, RawBytesGiveAnyKeystroke) {
  EXPECT_EQ(keystrokes({0xF0, '2', keys::scan::up, 0xFF, 0, 0}),
            (std::vector<Keystroke>{{'2', keys::scan::up}, {0, 0}}));
  // cut short: dropped
  EXPECT_EQ(keystrokes({'R', 0xF3, 'x'}), std::vector<Keystroke>{named("R")});
}

TEST(Fuzz, RepeatBytesRepeatTheKeyBefore) {
  // 0xE2 adds three minuses to the one typed, 0xE0 one plus.
  const Keystroke minus = named("-"), plus = named("+");
  EXPECT_EQ(keystrokes(text("-\xE2+\xE0")),
            (std::vector<Keystroke>{minus, minus, minus, minus, plus, plus}));
  EXPECT_EQ(keystrokes({0xEF}), std::vector<Keystroke>{});  // nothing before it
}

TEST(Fuzz, EveryKeyTheProgramActsOnComesFromTheOtherBytes) {
  std::vector<Keystroke> reached;
  // Each byte is an input of its own. The loop stops below 0xE0 because a repeat or raw byte gives
  // no key when it stands alone.
  for (int b = 0; b < 0xE0; ++b) {
    if (b == 0x1B || (b >= 0x20 && b <= 0x7E)) continue;
    for (const Keystroke& k : keystrokes({static_cast<std::uint8_t>(b)})) reached.push_back(k);
  }
  // Compares whole keystrokes, since a keypad move and the plain digit share a character and
  // differ in the scan code.
  auto isreached = [&](Keystroke k) {
    return std::find(reached.begin(), reached.end(), k) != reached.end();
  };
  for (const char* move : {"Up", "Down", "Left", "Right", "KP8", "KP2", "KP4", "KP6"})
    EXPECT_TRUE(isreached(named(move))) << move;
  std::set<int> characters;
  // For the commands the character alone counts, whatever the scan code beside it.
  for (const Keystroke& k : reached) characters.insert(k.character);
  for (char c : std::string("*+-BCFGMRTWYbcfgmrtwy")) EXPECT_TRUE(characters.contains(c)) << c;
}

}  // namespace
