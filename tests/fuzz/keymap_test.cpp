// The fuzzer's bytes as keys: readable seeds, raw keystrokes, and every key the program
// acts on reachable from the bytes that are not text.
#include "tests/fuzz/keymap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pair = std::pair<int, int>;  // character, scan code

std::vector<Pair> pairs(const std::vector<std::uint8_t>& bytes) {
  std::vector<Pair> out;
  for (const pc::Keystroke& k : fuzzkeys::keystrokes(bytes.data(), bytes.size()))
    out.emplace_back(k.character, k.scan);
  return out;
}

std::vector<std::uint8_t> text(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(Fuzz, SeedTextReadsAsKeys) {
  EXPECT_EQ(pairs(text("^_<>8246R+x")), (std::vector<Pair>{{0, 0x48},
                                                           {0, 0x50},
                                                           {0, 0x4B},
                                                           {0, 0x4D},
                                                           {'8', 0x48},
                                                           {'2', 0x50},
                                                           {'4', 0x4B},
                                                           {'6', 0x4D},
                                                           {'R', 0x13},
                                                           {'+', 0x0D},
                                                           {'x', 0x2D}}));
  EXPECT_EQ(pairs({0x1B}), (std::vector<Pair>{{27, 0x01}}));
}

TEST(Fuzz, RawBytesGiveAnyKeystroke) {
  EXPECT_EQ(pairs({0xF0, '2', 0x48, 0xFF, 0, 0}), (std::vector<Pair>{{'2', 0x48}, {0, 0}}));
  EXPECT_EQ(pairs({'R', 0xF3, 'x'}), (std::vector<Pair>{{'R', 0x13}}));  // cut short: dropped
}

TEST(Fuzz, RepeatBytesRepeatTheKeyBefore) {
  EXPECT_EQ(pairs(text("-\xE2+\xE0")),
            (std::vector<Pair>{
                {'-', 0x0C}, {'-', 0x0C}, {'-', 0x0C}, {'-', 0x0C}, {'+', 0x0D}, {'+', 0x0D}}));
  EXPECT_EQ(pairs({0xEF}), std::vector<Pair>{});  // nothing before it
}

TEST(Fuzz, EveryKeyTheProgramActsOnComesFromTheOtherBytes) {
  std::set<Pair> reached;
  for (int b = 0; b < 0xE0; ++b) {
    if (b == 0x1B || (b >= 0x20 && b <= 0x7E)) continue;
    for (const Pair& p : pairs({static_cast<std::uint8_t>(b)})) reached.insert(p);
  }
  const std::vector<Pair> moves{{0, 0x48},   {0, 0x50},   {0, 0x4B},   {0, 0x4D},
                                {'8', 0x48}, {'2', 0x50}, {'4', 0x4B}, {'6', 0x4D}};
  for (const Pair& move : moves)
    EXPECT_TRUE(reached.contains(move)) << move.first << " " << move.second;
  std::set<int> characters;
  for (const Pair& p : reached) characters.insert(p.first);
  for (char c : std::string("*+-BCFGMRTWYbcfgmrtwy")) EXPECT_TRUE(characters.contains(c)) << c;
}

}  // namespace
