#include "control/readkey.h"

#include "platform/keyboard.h"

int readkey(int& scan) {
  union REGS regs {};
  regs.h.ah = 0x00;  // wait for a keystroke
  int86(0x16, &regs, &regs);
  scan = regs.h.ah;
  return regs.h.al;
}
