// Software interrupts of the PC; the program uses the BIOS keyboard service, interrupt 16h.
#pragma once

#include "platform/keys/scancodes.h"

struct WORDREGS {
  unsigned short ax, bx, cx, dx, si, di, cflag, flags;
};
// The byte halves of the first four word registers, low byte first as on the PC.
struct BYTEREGS {
  unsigned char al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
  WORDREGS x;
  BYTEREGS h;
};

// Interrupt 16h, function 00h (AH = 0): waits for a keystroke; AL = character, AH = scan code.
int int86(int intno, union REGS* inregs, union REGS* outregs);

// The scan codes of the arrow keys (of the keypad, and the grey ones), as AH holds them.
enum {
  SCAN_UP = keys::scan::up,
  SCAN_DOWN = keys::scan::down,
  SCAN_LEFT = keys::scan::left,
  SCAN_RIGHT = keys::scan::right
};
