#include "draw/drawoverlays.h"

#include "draw/overlays.h"
#include "platform/graphics.h"

namespace {

// The legend in code page 437: box-drawing frame, 25 characters a line, 8 pixels apart.
#define RULE \
  "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
#define SIDE "\xB3"
constexpr const char* legend[19] = {
    "\xDA" RULE "\xBF",
    SIDE "        Brellix        " SIDE,
    SIDE "     by Q.Zelminor     " SIDE,
    "\xC3" RULE "\xB4",
    SIDE " DARK:       LIGHT:    " SIDE,
    SIDE " [b]lue      [B]lue    " SIDE,
    SIDE " [g]reen     [G]reen   " SIDE,
    SIDE " [c]yan      [C]yan    " SIDE,
    SIDE " [r]ed       [R]ed     " SIDE,
    SIDE " [m]agenta   [M]agenta " SIDE,
    SIDE " [y]ellow    [Y]ellow  " SIDE,
    SIDE " [w]hite     [W]hite   " SIDE,
    "\xC3" RULE "\xB4",
    SIDE " [Arrows]=Move text    " SIDE,
    SIDE " [Shft-arrow]=Move bar " SIDE,
    SIDE " [F]lip bar  [T]ext    " SIDE,
    SIDE " [-]=Coarse  [+]=Fine  " SIDE,
    SIDE " [*]=Reset   [Esc]=End " SIDE,
    "\xC0" RULE "\xD9",
};
#undef RULE
#undef SIDE

// Clears a rectangle to black through a viewport, then gives the whole screen back.
void clearrectangle(int left, int top, int right, int bottom) {
  setviewport(left, top, right, bottom, 1);
  clearviewport();
  setviewport(0, 0, 639, 479, 1);
}

void drawbar(bool flip) {
  const int x = overlays.barx, y = overlays.bary;
  getimage(x, y, x + barwidth - 1, y + barheight - 1, overlays.barbg);
  clearrectangle(x, y, x + barwidth - 1, y + barheight - 1);
  for (int i = 0; i < 16; ++i) {
    const int fill = flip ? 15 - i : i;
    const int left = x + 26 * i;
    setfillstyle(SOLID_FILL, fill);
    bar(left, y, left + 24, y + 30);
    setcolor(fill ^ 8);
    rectangle(left, y, left + 24, y + 30);  // thick: the frame's style is still in force
  }
  getimage(x, y, x + barwidth - 1, y + barheight - 1, overlays.barimg);
}

void drawlegend(int colour) {
  const int x = overlays.textx, y = overlays.texty;
  // Saved after the bar is drawn, so where the two overlap this holds bar pixels.
  getimage(x, y, x + textwidth - 1, y + textheight - 1, overlays.textbg);
  setcolor(colour);
  clearrectangle(x, y, x + textwidth - 1, y + textheight - 1);
  // The text is 200 x 152 pixels: its last column and row lie outside the saved box.
  for (int k = 0; k < 19; ++k) outtextxy(x, y + 8 * k, legend[k]);
  getimage(x, y, x + textwidth - 1, y + textheight - 1, overlays.textimg);
}

}  // namespace

void drawoverlays(int colour, bool flip) {
  drawbar(flip);
  drawlegend(colour);
}
