#include "draw/moveoverlays.h"

#include <cstdint>

#include "draw/overlays.h"
#include "platform/graphics.h"

namespace {

// One overlay as a move sees it: its place, its two snapshots, its size and how far right
// and down its top-left corner may go (never further up or left than 1).
struct Overlay {
  std::int16_t &x, &y;
  void *background, *image;
  int width, height, maxx, maxy;
};

Overlay colourbar() {
  Overlays& o = overlays;
  // Right edge at most 638, bottom at most 479.
  return {o.barx, o.bary, o.barbg, o.barimg, barwidth, barheight, 224, 449};
}

Overlay textbox() {
  Overlays& o = overlays;
  // The 200 x 152 pixels of text end at most at 639 and 479.
  return {o.textx, o.texty, o.textbg, o.textimg, textwidth, textheight, 440, 328};
}

std::int16_t clamp(int value, int high) {
  return static_cast<std::int16_t>(value < 1 ? 1 : value > high ? high : value);
}

// Both overlays come off the screen, the other one first; the moved one's background is
// saved at its new place while neither is on the screen; both go back, the moved one last
// so that it lies on top.
void move(Overlay moved, Overlay other, int dx, int dy) {
  putimage(other.x, other.y, other.background, COPY_PUT);
  putimage(moved.x, moved.y, moved.background, COPY_PUT);
  moved.x = clamp(moved.x + dx, moved.maxx);
  moved.y = clamp(moved.y + dy, moved.maxy);
  getimage(moved.x, moved.y, moved.x + moved.width - 1, moved.y + moved.height - 1,
           moved.background);
  putimage(other.x, other.y, other.image, COPY_PUT);
  putimage(moved.x, moved.y, moved.image, COPY_PUT);
}

}  // namespace

void movebar(int dx, int dy) {
  move(colourbar(), textbox(), dx, dy);
}

void movetext(int dx, int dy) {
  move(textbox(), colourbar(), dx, dy);
}
