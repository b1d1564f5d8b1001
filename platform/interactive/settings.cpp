/*
 * Fills a Settings from environment variables, starting from its defaults and overwriting them
 * only with values that parse. Text that does not parse leaves the default and adds a line to
 * complaints, so one bad variable does not stop the others from being read. The parsers for
 * display, mode and layout return nothing rather than a partial result.
 */
#include "platform/interactive/settings.h"

#include <charconv>
#include <cstring>

#include "platform/streams/oneline.h"

namespace interactive {

namespace {

// "1" and "0" switch a setting on and off; an empty or unset variable leaves it off.
bool flag(const char* name, const char* value, std::vector<std::string>& complaints) {
  if (value == nullptr || *value == 0 || std::strcmp(value, "0") == 0) return false;
  if (std::strcmp(value, "1") == 0) return true;
  complaints.push_back(std::string(name) + "=" + streams::oneline(value) +
                       " is not understood: use 1 or 0");
  return false;
}

// The whole text must be the number: "75Hz" stops before the end and is refused, as is a value too
// large for an int. A minus sign is accepted, so callers check the range themselves.
std::optional<int> decimal(std::string_view text) {
  const char* end = text.data() + text.size();
  int number = 0;
  auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return number;
}

// Comparing ASCII ranges directly keeps the locale out of it. Dots and slashes fail, and so does a
// word longer than 64 characters.
bool layout_word(std::string_view word) {
  if (word.empty() || word.size() > 64) return false;
  for (const char c : word) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '-') return false;
  }
  return true;
}

}  // namespace

Settings read_settings(const std::function<const char*(const char*)>& lookup) {
  Settings s;
  s.window = flag("BRELLIX_WINDOW", lookup("BRELLIX_WINDOW"), s.complaints);
  s.report_present = flag("BRELLIX_REPORT_PRESENT", lookup("BRELLIX_REPORT_PRESENT"), s.complaints);
  s.report_keys = flag("BRELLIX_REPORT_KEYS", lookup("BRELLIX_REPORT_KEYS"), s.complaints);
  // Not read through flag, which returns false for an unset variable too: here unset must leave
  // console without a value, which differs from a refusal.
  if (const char* value = lookup("BRELLIX_CONSOLE"); value != nullptr && *value != 0) {
    if (std::strcmp(value, "0") == 0 || std::strcmp(value, "1") == 0) {
      s.console = *value == '1';
    } else {
      s.complaints.push_back("BRELLIX_CONSOLE=" + streams::oneline(value) +
                             " is not understood: use 1 or 0");
    }
  }
  if (const char* value = lookup("BRELLIX_DISPLAY"); value != nullptr && *value != 0) {
    if (const std::optional<int> number = display_number(value)) {
      s.display = *number;
    } else {
      s.complaints.push_back("BRELLIX_DISPLAY=" + streams::oneline(value) +
                             " is not a display number: using the primary display, 0");
    }
  }
  if (const char* value = lookup("BRELLIX_MODE"); value != nullptr && *value != 0) {
    if (const std::optional<int> rate = real_mode_rate(value)) {
      // A rate of 0 means that none was given, so realmode has to record the request by itself.
      s.realmode = true;
      s.refresh = *rate;
    } else {
      s.complaints.push_back("BRELLIX_MODE=" + streams::oneline(value) +
                             " is not a mode this program shows: only 640x480, or 640x480@HZ");
    }
  }
  if (const char* value = lookup("BRELLIX_KEYBOARD"); value != nullptr && *value != 0) {
    if (const std::optional<Layout> layout = layout_name(value)) {
      s.keyboard = *layout;
    } else {
      s.complaints.push_back("BRELLIX_KEYBOARD=" + streams::oneline(value) +
                             " is not a layout name (as de, or de:nodeadkeys): using the "
                             "console's own");
    }
  }
  return s;
}

std::optional<int> display_number(std::string_view text) {
  const std::optional<int> number = decimal(text);
  if (!number || *number < 0) return std::nullopt;
  return number;
}

std::optional<int> real_mode_rate(std::string_view text) {
  // "640x480@75" leaves "@75" after the prefix; "640x4800" leaves "0", which the test for '@'
  // refuses.
  if (!text.starts_with(real_mode_name)) return std::nullopt;
  text.remove_prefix(real_mode_name.size());
  if (text.empty()) return 0;
  if (text.front() != '@') return std::nullopt;
  const std::optional<int> rate = decimal(text.substr(1));
  if (!rate || *rate < 1 || *rate > 1000) return std::nullopt;
  return rate;
}

std::optional<Layout> layout_name(std::string_view text) {
  const std::size_t colon = text.find(':');
  // Without a colon the position is npos, and substr then takes the whole text.
  Layout layout{std::string(text.substr(0, colon)), ""};
  if (colon != std::string_view::npos) layout.variant = std::string(text.substr(colon + 1));
  if (!layout_word(layout.layout)) return std::nullopt;
  // A colon calls for a variant, so "de:" is refused while "de" passes. A second colon ends up in
  // the variant and fails there.
  if (colon != std::string_view::npos && !layout_word(layout.variant)) return std::nullopt;
  return layout;
}

}  // namespace interactive
