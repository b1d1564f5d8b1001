/*
 * Holds the shared overlay state; placing sets corners, not buffers.
 */
#include "draw/overlays.h"

Overlays overlays{};

void placeoverlays() {
  overlays.barx = 113;
  overlays.bary = 340;
  overlays.textx = 221;
  overlays.texty = 170;
}
