#include "platform/headless/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using headless::keyscript;
using headless::keytoken;

struct TokenCase {
  const char* token;
  int character;
  int scan;
};

// Each kind of token, with the characters of the shifted keys that share a scan code, and
// the ends of every range.
constexpr TokenCase tokencases[] = {
    {"r", 0x72, 0x13},       {"R", 0x52, 0x13},         {"+", 0x2B, 0x0D},
    {"=", 0x3D, 0x0D},       {"-", 0x2D, 0x0C},         {"_", 0x5F, 0x0C},
    {"*", 0x2A, 0x09},       {"8", 0x38, 0x09},         {"0", 0x30, 0x0B},
    {"1", 0x31, 0x02},       {"!", 0x21, 0x02},         {"~", 0x7E, 0x29},
    {"a", 0x61, 0x1E},       {"z", 0x7A, 0x2C},         {"Q", 0x51, 0x10},
    {"M", 0x4D, 0x32},       {"t", 0x74, 0x14},         {"f", 0x66, 0x21},
    {"\"", 0x22, 0x28},      {"\\", 0x5C, 0x2B},        {"/", 0x2F, 0x35},
    {"?", 0x3F, 0x35},       {"@", 0x40, 0x03},         {"^", 0x5E, 0x07},
    {"Esc", 0x1B, 0x01},     {"Enter", 0x0D, 0x1C},     {"Space", 0x20, 0x39},
    {"Tab", 0x09, 0x0F},     {"Backspace", 0x08, 0x0E}, {"Up", 0, 0x48},
    {"Down", 0, 0x50},       {"Left", 0, 0x4B},         {"Right", 0, 0x4D},
    {"Home", 0, 0x47},       {"End", 0, 0x4F},          {"PgUp", 0, 0x49},
    {"PgDn", 0, 0x51},       {"Ins", 0, 0x52},          {"Del", 0, 0x53},
    {"F1", 0, 0x3B},         {"F5", 0, 0x3F},           {"F10", 0, 0x44},
    {"KP0", '0', 0x52},      {"KP1", '1', 0x4F},        {"KP2", '2', 0x50},
    {"KP3", '3', 0x51},      {"KP4", '4', 0x4B},        {"KP5", '5', 0x4C},
    {"KP6", '6', 0x4D},      {"KP7", '7', 0x47},        {"KP8", '8', 0x48},
    {"KP9", '9', 0x49},      {"KP+", '+', 0x4E},        {"KP-", '-', 0x4A},
    {"KP*", '*', 0x37},      {"KP/", '/', 0x35},        {"KP.", '.', 0x53},
    {"KPEnter", 0x0D, 0x1C}, {"0x4838", 0x38, 0x48},    {"0x011B", 0x1B, 0x01},
    {"0xffee", 0xEE, 0xFF},  {"0x0000", 0, 0},          {"x", 0x78, 0x2D},
};

TEST(KeyToken, GivesTheBiosPairOfEachKind) {
  for (const TokenCase& c : tokencases) {
    SCOPED_TRACE(c.token);
    auto key = keytoken(c.token);
    EXPECT_EQ(key, (keys::Keystroke{static_cast<std::uint8_t>(c.character),
                                    static_cast<std::uint8_t>(c.scan)}));
  }
}

// Every printable character types itself, on a key of the main block (scan codes 0x02 to
// 0x35), and a letter's two cases share their key.
TEST(KeyToken, EveryPrintableCharacterTypesItselfOnTheMainBlock) {
  for (int c = 0x21; c <= 0x7E; ++c) {
    SCOPED_TRACE(c);
    auto key = keytoken(std::string(1, static_cast<char>(c)));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->character, c);
    EXPECT_GE(key->scan, 0x02);
    EXPECT_LE(key->scan, 0x35);
    if (c >= 'a' && c <= 'z') {
      EXPECT_EQ(key->scan, keytoken(std::string(1, static_cast<char>(c - 32)))->scan);
    }
  }
}

TEST(KeyToken, RefusesWhatIsNoKey) {
  for (const char* token : {"", "esc", "ESC", "F11", "F0", "KP", "KP10", "KPenter", "ab", "0x",
                            "0x48", "0x48380", "0xG838", "4838", "\x7F", "\x80", " "}) {
    SCOPED_TRACE(token);
    EXPECT_FALSE(keytoken(token).has_value());
  }
}

TEST(KeyScript, SplitsOnRunsOfSpacesAndKeepsTheOrder) {
  auto script = keyscript("  R  Up\tKP8 0x4838 -  Esc ");
  EXPECT_EQ(script.bad, "");
  const std::vector<keys::Keystroke> expected{{'R', 0x13}, {0, 0x48},   {'8', 0x48},
                                              {'8', 0x48}, {'-', 0x0C}, {0x1B, 1}};
  EXPECT_EQ(script.keys, expected);
}

TEST(KeyScript, EmptyHasNoKeysAndABadTokenIsNamed) {
  EXPECT_TRUE(keyscript("").keys.empty());
  EXPECT_TRUE(keyscript("   ").keys.empty());
  EXPECT_EQ(keyscript("").bad, "");
  auto script = keyscript("R Up Escape Esc");
  EXPECT_EQ(script.bad, "Escape");
  EXPECT_TRUE(script.keys.empty());
}

struct BadScript {
  std::string script;
  std::string bad;  // as the message quotes it
  std::size_t line;
};

TEST(KeyScript, ABadTokenIsQuotedOnOneLineWithTheLineItIsOn) {
  const BadScript cases[] = {
      {"R\nUp\n\n  Bogus Esc", "Bogus", 4},
      {"R\r\nUp\r\nx1", "x1", 3},
      {"R\v\fUp Esc\x01", "Esc\\x01", 1},  // \v and \f are white space, \x01 is not
      {"\x7F", "\\x7f", 1},
      {"x\x1b[31m", "x\\x1b[31m", 1},
      {"Esc\xc2\x9b"
       "2J",
       "Esc\\xc2\\x9b2J", 1},  // a C1 control in UTF-8
      {std::string(40, 'A') + " Esc", std::string(16, 'A') + "...", 1},
  };
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.script);
    auto script = keyscript(c.script);
    EXPECT_EQ(script.bad, c.bad);
    EXPECT_EQ(script.line, c.line);
    EXPECT_TRUE(script.keys.empty());
  }
}

// Fed a byte at a time, the keys of the whole script come as their tokens end, and the
// first bad token stops it.
TEST(KeyTokens, GiveTheKeysOfTheWholeAsTheirTokensEnd) {
  const std::string whole = "R Up\tKP8\n0x4838  Backspace\r\nF10 Esc";
  headless::KeyTokens tokens;
  std::vector<keys::Keystroke> keys;
  for (char c : whole) {
    if (auto key = tokens.take(c)) keys.push_back(*key);
  }
  EXPECT_EQ(keys.size(), 6u);  // Esc ends only with the script
  if (auto key = tokens.end()) keys.push_back(*key);
  EXPECT_EQ(keys, keyscript(whole).keys);
  EXPECT_FALSE(tokens.failed());
}

TEST(KeyTokens, StopAtTheFirstBadToken) {
  headless::KeyTokens tokens;
  int keys = 0;
  for (char c : std::string("R Up\nEscape Esc R")) keys += tokens.take(c).has_value();
  EXPECT_FALSE(tokens.end().has_value());
  EXPECT_EQ(keys, 2);
  EXPECT_TRUE(tokens.failed());
  EXPECT_EQ(tokens.bad(), "Escape");
  EXPECT_EQ(tokens.badline(), 2u);

  // A token longer than any key is bad however it goes on: a script without white space
  // (a binary file, /dev/zero) is refused before it has been read to its end.
  headless::KeyTokens endless;
  for (int i = 0; i < 17; ++i) endless.take('\0');
  EXPECT_TRUE(endless.failed());
  std::string shown;
  for (int i = 0; i < 16; ++i) shown += "\\x00";
  EXPECT_EQ(endless.bad(), shown + "...");
}

}  // namespace
