// Software interrupts: the BIOS keyboard service.
#include "platform/keyboard.h"

#include <string>

#include "platform/pc/machine.h"

using pc::current;
using pc::Machine;

int int86(int intno, union REGS* inregs, union REGS* outregs) {
  Machine& s = current();
  const unsigned char function = inregs->h.ah;
  *outregs = *inregs;
  if (intno == 0x16 && function == 0x00) {
    pc::Keystroke key = s.backend.waitkey(s.display());
    outregs->h.al = key.character;
    outregs->h.ah = key.scan;
    s.traceop([&] {
      return "int86 22 0 -> " + std::to_string(key.scan) + " " + std::to_string(key.character);
    });
  } else {
    // Nothing else of the BIOS is emulated: the registers come back as they went in.
    s.traceop([&] { return "int86 " + std::to_string(intno) + " " + std::to_string(function); });
  }
  return outregs->x.ax;
}
