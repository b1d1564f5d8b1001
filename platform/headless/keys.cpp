#include "platform/headless/keys.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/vga/bioskeys.h"

namespace headless {

namespace {

using pc::Keystroke;

// The key that types a printable character on a US keyboard, from the keyboard's own BIOS
// rules: the lowest scan code that gives it, without Shift or with it (a shifted character
// has the scan code of the key it is on). The main keys come before the keypad's.
std::uint8_t scanfor(unsigned char character) {
  for (int scan = 0x01; scan <= 0x58; ++scan) {
    for (bool shift : {false, true}) {
      const vga::BiosResult typed =
          vga::bioskey(static_cast<std::uint8_t>(scan), false, vga::Shifts{.shift = shift});
      if (typed.valid && typed.key.character == character) return static_cast<std::uint8_t>(scan);
    }
  }
  return 0;
}

struct Named {
  std::string_view name;
  Keystroke key;
};

constexpr std::array<Named, 41> namedkeys{{
    {"Esc", {0x1B, 0x01}}, {"Enter", {0x0D, 0x1C}},     {"Space", {0x20, 0x39}},
    {"Tab", {0x09, 0x0F}}, {"Backspace", {0x08, 0x0E}}, {"Up", {0, 0x48}},
    {"Down", {0, 0x50}},   {"Left", {0, 0x4B}},         {"Right", {0, 0x4D}},
    {"Home", {0, 0x47}},   {"End", {0, 0x4F}},          {"PgUp", {0, 0x49}},
    {"PgDn", {0, 0x51}},   {"Ins", {0, 0x52}},          {"Del", {0, 0x53}},
    {"F1", {0, 0x3B}},     {"F2", {0, 0x3C}},           {"F3", {0, 0x3D}},
    {"F4", {0, 0x3E}},     {"F5", {0, 0x3F}},           {"F6", {0, 0x40}},
    {"F7", {0, 0x41}},     {"F8", {0, 0x42}},           {"F9", {0, 0x43}},
    {"F10", {0, 0x44}},    {"KP0", {'0', 0x52}},        {"KP1", {'1', 0x4F}},
    {"KP2", {'2', 0x50}},  {"KP3", {'3', 0x51}},        {"KP4", {'4', 0x4B}},
    {"KP5", {'5', 0x4C}},  {"KP6", {'6', 0x4D}},        {"KP7", {'7', 0x47}},
    {"KP8", {'8', 0x48}},  {"KP9", {'9', 0x49}},        {"KP+", {'+', 0x4E}},
    {"KP-", {'-', 0x4A}},  {"KP*", {'*', 0x37}},        {"KP/", {'/', 0x35}},
    {"KP.", {'.', 0x53}},  {"KPEnter", {0x0D, 0x1C}},
}};

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<Keystroke> rawvalue(std::string_view token) {
  if (token.size() != 6 || token[0] != '0' || (token[1] != 'x' && token[1] != 'X')) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (char c : token.substr(2)) {
    int digit = hexdigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return Keystroke{static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

bool isseparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// No key token is this long. A token that gets longer is bad however it goes on, so that a
// script without white space (a binary file, /dev/zero) is refused at once, not held whole.
constexpr std::size_t toolong = 17;

// A bad token as an error line shows it: on one line, without bytes that move the cursor.
std::string quotable(std::string_view token) {
  std::string out;
  for (char c : token.substr(0, toolong - 1)) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  if (token.size() >= toolong) out += "...";
  return out;
}

}  // namespace

std::optional<Keystroke> keytoken(std::string_view token) {
  if (token.size() == 1) {
    auto c = static_cast<unsigned char>(token[0]);
    if (c < 0x21 || c > 0x7E) return std::nullopt;
    return Keystroke{c, scanfor(c)};
  }
  for (const Named& named : namedkeys) {
    if (named.name == token) return named.key;
  }
  return rawvalue(token);
}

KeyScript keyscript(std::string_view script) {
  KeyReader reader;
  reader.add(script);
  return reader.finish();
}

bool KeyReader::add(std::string_view piece) {
  if (!script_.bad.empty()) return false;
  for (char c : piece) {
    if (!isseparator(c)) {
      token_ += c;
      if (token_.size() >= toolong) return refuse();
      continue;
    }
    if (!endtoken()) return false;
    if (c == '\n') ++line_;
  }
  return true;
}

KeyScript KeyReader::finish() {
  if (script_.bad.empty()) endtoken();
  return std::move(script_);
}

bool KeyReader::endtoken() {
  if (token_.empty()) return true;
  std::optional<Keystroke> key = keytoken(token_);
  if (!key) return refuse();
  script_.keys.push_back(*key);
  token_.clear();
  return true;
}

bool KeyReader::refuse() {
  script_.keys.clear();
  script_.bad = quotable(token_);
  script_.line = line_;
  return false;
}

}  // namespace headless
