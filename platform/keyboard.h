// Software interrupts of the PC; the program uses the BIOS keyboard service, interrupt 16h.
#pragma once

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
