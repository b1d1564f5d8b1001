#include "platform/headless/keys.h"

#include <cstdint>
#include <utility>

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

bool isseparator(char c) {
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
  KeyReader reader;
  reader.expect(script.size());
  reader.add(script);
  return reader.finish();
}

void KeyReader::expect(std::size_t bytes) {
  script_.keys.reserve(bytes / 2 + 1);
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
