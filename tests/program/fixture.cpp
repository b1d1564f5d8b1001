/*
 * Scripted keystrokes, looked up by name or character, are fed to brellix, and the back-end's
 * callbacks gather the results in one Record. Each wait puts a marker into the same trace as the
 * operations, so segment can later find what followed a given key by counting markers.
 */
#include "tests/program/fixture.h"

#include <optional>
#include <stdexcept>

#include "control/brellix.h"
#include "platform/keys/names.h"

namespace programtest {

std::vector<std::string> Record::segment(int wait) const {
  std::vector<std::string> lines;
  int seen = 0;
  for (const std::string& line : trace) {
    if (line == "-- wait") {
      ++seen;
      continue;
    }
    // The read that received the key is not part of what the key did.
    const bool read =
        lines.empty() && (line.rfind("int86 ", 0) == 0 || line.rfind("getch ", 0) == 0);
    // With wait 0, lines are taken while seen is 1, between the first and second markers; -1 takes
    // those before any marker and keeps its reads.
    if (seen == wait + 1 && !(wait >= 0 && read)) lines.push_back(line);
  }
  return lines;
}

int Record::count(const std::string& operation) const {
  int n = 0;
  for (const std::string& line : trace) {
    // The added space keeps "bar" from counting a longer operation name that begins with it.
    if (line == operation || line.rfind(operation + " ", 0) == 0) ++n;
  }
  return n;
}

Key key(std::string_view name) {
  const std::optional<Key> found = keys::named(name);
  if (!found) throw std::invalid_argument("no key is named " + std::string(name));
  return *found;
}

Key ch(char character) {
  return key(std::string_view(&character, 1));
}

Key alt(char letter) {
  // The result is dereferenced unchecked, so the letter must have an Alt combination.
  return *keys::bioskey(keys::plain(ch(letter).scan), {.alt = true});
}

Key ctrl(char letter) {
  return *keys::bioskey(keys::plain(ch(letter).scan), {.ctrl = true});
}

const Key esc = key("Esc"), up = key("Up"), down = key("Down"), left = key("Left"),
          right = key("Right"), kp8 = key("KP8"), kp2 = key("KP2"), kp4 = key("KP4"),
          kp6 = key("KP6"), f1 = key("F1");

Record run(const std::vector<Key>& keys, headless::Settings machine) {
  Record record;
  // Replaces any keys the caller put in the settings.
  machine.keys = keys;
  machine.keep = headless::Keep::none;
  headless::Backend backend(machine);
  backend.onscreen = [&](const headless::Shot& shot) {
    record.trace.emplace_back("-- wait");
    record.shown.push_back(shot);
  };
  backend.onoutput = [&](std::string_view text) {
    record.output += text;
    record.writes.emplace_back(text);
  };
  backend.ontrace = [&](std::string_view line) { record.trace.emplace_back(line); };
  record.outcome = headless::run(backend, brellix);
  return record;
}

}  // namespace programtest
