// The console of the text mode.
#include "platform/console.h"

#include <string>

#include "platform/bridge/session.h"
#include "platform/bridge/trace.h"

using bridge::current;
using bridge::Session;

void textattr(int newattr) {
  Session& s = current();
  s.traceop([&] { return "textattr " + std::to_string(newattr); });
  s.text.attribute = static_cast<unsigned char>(newattr);
}

int cputs(const char* str) {
  Session& s = current();
  s.traceop([&] { return "cputs " + bridge::quoted(str); });
  // Graphics mode has no cells to write to.
  if (!s.ingraphics) vga::writetext(s.text, str);
  std::string_view written(str);
  return written.empty() ? 0 : static_cast<unsigned char>(written.back());
}

int getch() {
  Session& s = current();
  // A keystroke without a character is consumed whole: nothing of it waits for the next read.
  bridge::Keystroke key = s.backend.waitkey(s.display());
  s.traceop([&] { return "getch -> " + std::to_string(key.character); });
  return key.character;
}
