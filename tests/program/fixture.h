// Runs the whole program in-process on the headless back-end and keeps what it showed,
// with the trace cut at every wait for a key.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/backend.h"
#include "platform/keys/scancodes.h"
#include "platform/pc/run.h"

namespace programtest {

struct Record {
  pc::Outcome outcome;
  std::vector<headless::Shot> shown;  // one per wait, in order
  std::vector<std::string> trace;     // one per platform operation, and "-- wait" at waits
  std::string output;                 // standard output
  std::vector<std::string> writes;    // the same, one entry per write

  // What one key did: the trace lines after the key read that ended the wait with this
  // index (0: the first; -1: from the start of the run), up to the next wait.
  std::vector<std::string> segment(int wait) const;
  // How many trace lines are this operation.
  int count(const std::string& operation) const;
};

// A keystroke: the character and scan code the keyboard service returns.
using Key = pc::Keystroke;
Key key(std::string_view name);  // by its name: "Esc", "Up", "KP8", ...
Key ch(char character);          // a key of the main keyboard, as typed on a US keyboard
Key alt(char letter);            // Alt or Ctrl with a letter key
Key ctrl(char letter);
extern const Key esc, up, down, left, right, kp8, kp2, kp4, kp6, f1;

// The machine's settings other than the keys: adapter, failures.
Record run(const std::vector<Key>& keys, headless::Settings machine = {});

}  // namespace programtest
