/*
 * Presses one key in a fresh run of the program and sorts what follows into one kind of behaviour.
 * The callbacks collect the trace and mark where the program first waited, which splits it into
 * the lines before the key and those after. The later part is then searched for telltale
 * operations in a fixed order: leaving graphics, clearing the screen, saving a background. The
 * first kind that matches is the answer.
 */
#include "tests/docs/behaviour.h"

#include <array>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "control/brellix.h"
#include "platform/headless/backend.h"
#include "platform/headless/keys.h"
#include "platform/pc/run.h"

namespace docs {

namespace {

// Matches the whole operation name: "setcolor 4" starts with "setcolor", but "setcolors 4" does
// not.
bool starts(const std::string& line, const std::string& operation) {
  return line == operation || line.starts_with(operation + " ");
}

struct Rectangle {
  int left = 0, top = 0, right = 0, bottom = 0;
  std::string buffer;
};

// "getimage 113 340 527 370 buf3"
Rectangle getimage(const std::string& line) {
  Rectangle r;
  std::string name;
  std::istringstream(line) >> name >> r.left >> r.top >> r.right >> r.bottom >> r.buffer;
  return r;
}

}  // namespace

Behaviour behaviour(const std::string& key) {
  const std::optional<pc::Keystroke> keystroke = headless::keytoken(key);
  if (!keystroke) throw std::invalid_argument("no such key: " + key);

  headless::Settings settings;
  settings.keys = {*keystroke};
  settings.keep = headless::Keep::none;
  headless::Backend backend(settings);
  std::vector<std::string> trace;
  int waits = 0;
  // Set on the first call of onscreen only; later waits just raise the count.
  std::size_t firstwait = 0;  // where the trace stood when the program first waited
  backend.onscreen = [&](const headless::Shot&) {
    if (waits++ == 0) firstwait = trace.size();
  };
  backend.ontrace = [&](std::string_view line) { trace.emplace_back(line); };
  const pc::Outcome outcome = headless::run(backend, brellix);

  Behaviour result;
  if (outcome.kind != pc::Outcome::stopped) {
    result.kind = Behaviour::end;
    return result;
  }
  // After the read that took the key: what the key did, up to the next wait, where the
  // run stopped for want of keys.
  const std::vector<std::string> before(trace.begin(), trace.begin() + firstwait);
  const std::vector<std::string> after(trace.begin() + firstwait + 1, trace.end());
  for (const std::string& line : after) {
    if (starts(line, "closegraph")) {
      result.kind = Behaviour::textpage;
      return result;
    }
  }
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (!starts(after[i], "cleardevice")) continue;
    result.kind = Behaviour::redraw;
    result.command = findcommand(keystroke->character);
    for (std::size_t j = i; j < after.size(); ++j) {
      if (starts(after[j], "setcolor")) {
        // The 9 skips "setcolor" and its space, so "setcolor 12" gives 12.
        std::istringstream(after[j].substr(9)) >> result.colour;
        break;
      }
    }
    return result;
  }
  for (const std::string& line : after) {
    if (!starts(line, "getimage")) continue;
    // The background saved at the overlay's new place, against the last one saved into
    // the same buffer before the key.
    const Rectangle moved = getimage(line);
    // Searched backwards, so that the latest save into that buffer gives the old place. If there
    // is none, the kind stays nothing.
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
      if (!starts(*it, "getimage")) continue;
      const Rectangle old = getimage(*it);
      if (old.buffer != moved.buffer) continue;
      constexpr int barwidth = 415;  // the legend box is 199 pixels wide
      // Both edges belong to the rectangle, hence the 1: from 113 to 527 is 415 pixels.
      const bool bar = moved.right - moved.left + 1 == barwidth;
      result.kind = bar ? Behaviour::movebar : Behaviour::movelegend;
      result.dx = moved.left - old.left;
      result.dy = moved.top - old.top;
      break;
    }
    return result;
  }
  return result;
}

std::string colourname(int colour) {
  static const std::array<const char*, 16> names{
      "black",     "blue",          "green",     "cyan",       "red",         "magenta",
      "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
      "light red", "light magenta", "yellow",    "white"};
  return colour >= 0 && colour < 16 ? names[colour] : "no colour";
}

}  // namespace docs
