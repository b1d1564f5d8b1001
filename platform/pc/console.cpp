// The console of the text mode.
#include "platform/console.h"

#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/trace.h"

using pc::current;
using pc::Machine;

void textattr(int newattr) {
  Machine& machine = current();
  machine.traceop([&] { return "textattr " + std::to_string(newattr); });
  machine.text.attribute = static_cast<unsigned char>(newattr);
}

int cputs(const char* str) {
  Machine& machine = current();
  machine.traceop([&] { return "cputs " + pc::quoted(str); });
  // Graphics mode has no cells to write to.
  if (!machine.in_graphics) vga::writetext(machine.text, str);
  std::string_view written(str);
  return written.empty() ? 0 : static_cast<unsigned char>(written.back());
}

int getch() {
  Machine& machine = current();
  // A keystroke without a character is consumed whole: nothing of it waits for the next read.
  pc::Keystroke key = machine.backend.waitkey(machine.display());
  machine.traceop([&] { return "getch -> " + std::to_string(key.character); });
  return key.character;
}
