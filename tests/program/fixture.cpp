#include "tests/program/fixture.h"

#include <optional>
#include <stdexcept>

#include "control/brellix.h"
#include "platform/headless/keys.h"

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
    if (seen == wait + 1 && !(wait >= 0 && read)) lines.push_back(line);
  }
  return lines;
}

int Record::count(const std::string& operation) const {
  int n = 0;
  for (const std::string& line : trace) {
    if (line == operation || line.rfind(operation + " ", 0) == 0) ++n;
  }
  return n;
}

Key ch(char character) {
  const std::optional<Key> key = headless::keytoken(std::string(1, character));
  if (!key) throw std::invalid_argument(std::string("no key types ") + character);
  return *key;
}

const Key esc{27, 0x01}, up{0, 0x48}, down{0, 0x50}, left{0, 0x4B}, right{0, 0x4D}, kp8{'8', 0x48},
    kp2{'2', 0x50}, kp4{'4', 0x4B}, kp6{'6', 0x4D}, f1{0, 0x3B};

Record run(const std::vector<Key>& keys, headless::Settings machine) {
  Record record;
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
  record.outcome = pc::run(backend, brellix);
  return record;
}

}  // namespace programtest
