// Software interrupts: the BIOS keyboard service.
#include "platform/keyboard.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/pc/machine.h"

using pc::current;
using pc::Machine;

namespace {

// The registers are read through their bytes, whichever view the caller wrote them
// through: copying an object's bytes is defined where reading the other member of a union
// is not. The byte view puts AL first, as the PC's little-endian word does.
static_assert(std::endian::native == std::endian::little, "AL is the low byte of AX");

unsigned char ah(const REGS& regs) {
  unsigned char byte;
  std::memcpy(&byte, reinterpret_cast<const unsigned char*>(&regs) + offsetof(BYTEREGS, ah), 1);
  return byte;
}

unsigned short ax(const REGS& regs) {
  unsigned short word;
  std::memcpy(&word, &regs, sizeof word);
  return word;
}

}  // namespace

int int86(int intno, union REGS* inregs, union REGS* outregs) {
  Machine& machine = current();
  const unsigned char function = ah(*inregs);
  *outregs = *inregs;
  if (intno == 0x16 && function == 0x00) {
    pc::Keystroke key = machine.backend.waitkey(machine.display());
    outregs->h.al = key.character;
    outregs->h.ah = key.scan;
    machine.traceop([&] {
      return "int86 22 0 -> " + std::to_string(key.scan) + " " + std::to_string(key.character);
    });
  } else {
    // Nothing else of the BIOS is emulated: the registers come back as they went in.
    machine.traceop(
        [&] { return "int86 " + std::to_string(intno) + " " + std::to_string(function); });
  }
  return ax(*outregs);
}
