#include "draw/move.h"

#include <cstdint>

#include "draw/overlays.h"
#include "platform/graphics.h"

namespace {

std::int16_t clamp(int value, int low, int high) {
  return static_cast<std::int16_t>(value < low ? low : value > high ? high : value);
}

}  // namespace

void movebar(int dx, int dy) {
  Overlays& o = overlays;
  putimage(o.textx, o.texty, o.textbg, COPY_PUT);
  putimage(o.barx, o.bary, o.barbg, COPY_PUT);
  // The bar's right edge stops at 638, its bottom at 479; the top-left never reaches 0.
  o.barx = clamp(o.barx + dx, 1, 224);
  o.bary = clamp(o.bary + dy, 1, 449);
  getimage(o.barx, o.bary, o.barx + barwidth - 1, o.bary + barheight - 1, o.barbg);
  putimage(o.textx, o.texty, o.textimg, COPY_PUT);
  putimage(o.barx, o.bary, o.barimg, COPY_PUT);
}

void movetext(int dx, int dy) {
  Overlays& o = overlays;
  putimage(o.barx, o.bary, o.barbg, COPY_PUT);
  putimage(o.textx, o.texty, o.textbg, COPY_PUT);
  // The 200 x 152 pixels of text end at most at 639 and 479.
  o.textx = clamp(o.textx + dx, 1, 440);
  o.texty = clamp(o.texty + dy, 1, 328);
  getimage(o.textx, o.texty, o.textx + textwidth - 1, o.texty + textheight - 1, o.textbg);
  putimage(o.barx, o.bary, o.barimg, COPY_PUT);
  putimage(o.textx, o.texty, o.textimg, COPY_PUT);
}
