// The drawing primitives of the emulated VGA on a Screen, and the pen they draw with.
// Coordinates given to the primitives are relative to the viewport; with clipping on,
// nothing is drawn outside it, and nothing is ever drawn outside the screen.
#pragma once

#include <cstdint>

#include "platform/vga/screen.h"

namespace vga {

struct Viewport {
  int left = 0, top = 0, right = screenwidth - 1, bottom = screenheight - 1;
  bool clip = true;
};

// What the primitives draw with: the graphics library sets it, and entering graphics
// returns it to exactly these defaults. Lines are always solid.
struct Pen {
  int colour = 15;    // lines, circles and text
  int thickness = 1;  // NORM_WIDTH or THICK_WIDTH
  int fillstyle = 1;  // SOLID_FILL, or EMPTY_FILL: bars in colour 0
  int fillcolour = 15;
  Viewport viewport;
};

// The colour number that clearing writes: pixel value 0, which the default palette shows
// as black.
constexpr std::uint8_t background = 0;

class Raster {
 public:
  explicit Raster(Screen& screen) : screen_(screen) {}

  Pen pen;

  // Resets the pen to the defaults of entering graphics and clears the screen.
  void reset();

  void cleardevice();    // whole screen to `background`, viewport unchanged
  void clearviewport();  // the viewport's rectangle to `background`
  void line(int x1, int y1, int x2, int y2);
  void circle(int x, int y, int radius);
  void bar(int left, int top, int right, int bottom);
  void rectangle(int left, int top, int right, int bottom);

  // Images: a copy of a rectangle whose size depends only on its width and height: its
  // width - 1 and height - 1 as little-endian 16-bit numbers, then one byte per pixel, row
  // by row. imagesize returns 0xFFFF when a rectangle needs more than 16 bits can count;
  // getimage then stores nothing. Pixels off the screen read as `background`; the viewport
  // only moves the corners.
  static std::uint16_t imagesize(int left, int top, int right, int bottom);
  void getimage(int left, int top, int right, int bottom, void* bitmap) const;
  void putimage(int left, int top, const void* bitmap);

  // One pixel in viewport coordinates, in colour c, subject to clipping; the text drawing
  // and anything else built on single pixels goes through here.
  void plot(int x, int y, int c);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

 private:
  Screen& screen_;
};

}  // namespace vga
