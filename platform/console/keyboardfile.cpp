/*
 * Picks the XKB assignments out of a shell fragment, line by line. read_keyboard_file loads the
 * text and parse_keyboard_file finds each name's field, with unquote bringing the value to its
 * plain form; a refused value leaves the field as it was.
 */
#include "platform/console/keyboardfile.h"

#include <fstream>
#include <sstream>

namespace console {

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // '\r' is taken off too, so lines that end in CR LF read the same.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// An empty value passes, so XKBVARIANT="" clears an earlier variant.
bool plain_value(std::string_view value) {
  for (const char c : value) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!word && c != '_' && c != '-' && c != ',' && c != ':' && c != '(' && c != ')') return false;
  }
  return true;
}

// The value of one assignment, unquoted; false for one the file cannot mean plainly.
bool unquote(std::string_view value, std::string& out) {
  value = trim(value);
  // The comment goes before the quotes do: "de" # German is cut to "de" in its quotes, then to de.
  // A '#' without a space before it stays and makes plain_value refuse the value.
  if (const std::size_t hash = value.find(" #"); hash != std::string_view::npos)
    value = trim(value.substr(0, hash));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (!plain_value(value)) return false;
  out = std::string(value);
  return true;
}

}  // namespace

KeyboardConfig parse_keyboard_file(std::string_view text) {
  KeyboardConfig config;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::string_view rest = trim(line);
    if (rest.starts_with("export ")) rest = trim(rest.substr(7));
    const std::size_t equals = rest.find('=');
    if (rest.empty() || rest.front() == '#' || equals == std::string_view::npos) continue;
    // The name is not trimmed, so "XKBLAYOUT =de" matches no field; the shell would not take it as
    // an assignment either.
    const std::string_view name = rest.substr(0, equals);
    std::string* field = name == "XKBMODEL"     ? &config.model
                         : name == "XKBLAYOUT"  ? &config.layout
                         : name == "XKBVARIANT" ? &config.variant
                         : name == "XKBOPTIONS" ? &config.options
                                                : nullptr;
    std::string value;
    if (field != nullptr && unquote(rest.substr(equals + 1), value)) *field = value;
  }
  return config;
}

KeyboardConfig read_keyboard_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parse_keyboard_file(text.str());
}

}  // namespace console
