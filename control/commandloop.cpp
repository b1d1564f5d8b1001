#include "control/commandloop.h"

#include <cstdint>

#include "control/keytable.h"
#include "control/readkey.h"
#include "draw/drawoverlays.h"
#include "draw/moveoverlays.h"
#include "draw/overlays.h"
#include "draw/pattern.h"
#include "platform/keyboard.h"
#include "textscreen/textscreen.h"

namespace {

// The arrows move the bar when their character is the keypad digit of that direction
// (Shift or Num Lock on the keypad), the legend box otherwise.
void moveoverlay(int character, int scan) {
  switch (scan) {
    case SCAN_UP:
      character == '8' ? movebar(0, -100) : movetext(0, -100);
      break;
    case SCAN_DOWN:
      character == '2' ? movebar(0, 100) : movetext(0, 100);
      break;
    case SCAN_LEFT:
      character == '4' ? movebar(-100, 0) : movetext(-100, 0);
      break;
    case SCAN_RIGHT:
      character == '6' ? movebar(100, 0) : movetext(100, 0);
      break;
    default:
      break;
  }
}

// Halving never goes below 1; doubling stops at the largest step that still fits.
std::int16_t finer(std::int16_t step) {
  return step / 2 < 1 ? 1 : step / 2;
}
std::int16_t coarser(std::int16_t step) {
  return step <= INT16_MAX / 2 ? static_cast<std::int16_t>(step * 2) : step;
}

void carryout(const Command& command, RunState& state) {
  switch (command.action) {
    case Action::end:
      state.colour = -2;
      break;
    case Action::reset:
      state = initialstate(state.graphdriver, state.graphmode);
      placeoverlays();
      break;
    case Action::finer:
      state.step = finer(state.step);
      break;
    case Action::coarser:
      state.step = coarser(state.step);
      break;
    case Action::flipbar:
      state.flip = !state.flip;
      break;
    case Action::text:
      textscreen(state.graphdriver, state.graphmode, state.colour);
      break;
    case Action::setcolour:
      state.colour = command.colour;
      break;
  }
}

}  // namespace

void commandloop(RunState state) {
  while (state.colour > -1) {
    drawpattern(state.colour, state.step);
    drawoverlays(state.colour, state.flip);
    for (;;) {
      int scan = 0;
      const int character = readkey(scan);
      moveoverlay(character, scan);
      const Command* command = findcommand(character);
      if (command == nullptr) continue;
      carryout(*command, state);
      break;  // Esc ends the loop; every other command draws a new frame
    }
  }
}
