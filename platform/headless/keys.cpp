#include "platform/headless/keys.h"

#include <cstdint>

#include "platform/keys/names.h"
#include "platform/streams/oneline.h"

namespace headless {

namespace {

using pc::Keystroke;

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
  return keys::fromword(static_cast<std::uint16_t>(value));
}

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// No key token is this long. A token that gets longer is bad however it goes on, so that a
// script without white space (a binary file, /dev/zero) is refused at once, not held whole.
constexpr std::size_t toolong = 17;

// A bad token as an error line shows it: on one line, without bytes that move the cursor.
std::string quotable(std::string_view token) {
  std::string out = streams::oneline(token.substr(0, toolong - 1));
  if (token.size() >= toolong) out += "...";
  return out;
}

}  // namespace

std::optional<Keystroke> keytoken(std::string_view token) {
  if (const std::optional<Keystroke> key = keys::named(token)) return key;
  return rawvalue(token);
}

KeyScript keyscript(std::string_view script) {
  KeyScript result;
  KeyTokens tokens;
  for (char byte : script) {
    if (const std::optional<Keystroke> key = tokens.take(byte)) result.keys.push_back(*key);
    if (tokens.failed()) break;
  }
  if (const std::optional<Keystroke> key = tokens.end()) result.keys.push_back(*key);
  if (tokens.failed()) {
    result.keys.clear();
    result.bad = tokens.bad();
    result.line = tokens.badline();
  }
  return result;
}

std::optional<Keystroke> KeyTokens::take(char byte) {
  if (failed()) return std::nullopt;
  if (!is_separator(byte)) {
    token_ += byte;
    if (token_.size() >= toolong) refuse();
    return std::nullopt;
  }
  const std::optional<Keystroke> key = endtoken();
  if (byte == '\n') ++line_;
  return key;
}

std::optional<Keystroke> KeyTokens::end() {
  if (failed()) return std::nullopt;
  return endtoken();
}

std::optional<Keystroke> KeyTokens::endtoken() {
  if (token_.empty()) return std::nullopt;
  const std::optional<Keystroke> key = keytoken(token_);
  if (!key) {
    refuse();
    return std::nullopt;
  }
  token_.clear();
  return key;
}

void KeyTokens::refuse() {
  bad_ = quotable(token_);
  badline_ = line_;
  token_.clear();
}

}  // namespace headless
