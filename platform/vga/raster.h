// The graphics state and the drawing primitives of the emulated VGA, on a Screen.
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

// What entering graphics sets; every initgraph returns to exactly this.
struct GraphicsState {
  int colour = 15;
  int bkcolour = 0;
  int linestyle = 0;  // SOLID_LINE
  unsigned linepattern = 0xFFFF;
  int thickness = 1;  // NORM_WIDTH or THICK_WIDTH
  int fillstyle = 1;  // SOLID_FILL
  int fillcolour = 15;
  Viewport viewport;
};

class Raster {
 public:
  explicit Raster(Screen& screen) : screen_(screen) {}

  GraphicsState state;

  // Resets the state to the defaults of entering graphics and clears the screen to black.
  void reset();

  void cleardevice();    // whole screen to the background colour, viewport unchanged
  void clearviewport();  // the viewport's rectangle to the background colour
  void line(int x1, int y1, int x2, int y2);
  void circle(int x, int y, int radius);
  void bar(int left, int top, int right, int bottom);
  void rectangle(int left, int top, int right, int bottom);

  // Images: a copy of a rectangle whose size depends only on its width and height.
  // imagesize returns 0xFFFF when a rectangle needs more than 16 bits can count; getimage
  // then stores nothing.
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
