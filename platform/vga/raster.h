// The drawing primitives of the emulated VGA on a Screen, and the pen they draw with.
// Coordinates given to the primitives are relative to the viewport; with clipping on,
// nothing is drawn outside it, and nothing is ever drawn outside the screen.
#pragma once

#include <array>
#include <cstddef>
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

struct HeldLines;  // the lines a Raster holds back: see Raster::flush

class Raster {
 public:
  explicit Raster(Screen& screen);
  // A copy draws on the same screen, holding back what the original held.
  Raster(const Raster& other);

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

  // An 8 x 8 bitmap with its top-left corner at (x, y) in viewport coordinates: the set bits
  // of each row (the leftmost pixel in the top bit) in colour c, subject to clipping.
  void glyph(int x, int y, const std::array<std::uint8_t, 8>& rows, int c);
  // `count` such bitmaps side by side, the first at (x, y), each as glyph() draws it: a line
  // of text, set up once for all its cells.
  void glyphs(int x, int y, const std::array<std::uint8_t, 8>* const* cells, std::size_t count,
              int c);

  // Straight lines are held back while more of the same colour and extent follow, so that
  // a grid of them is written with each row of the screen once, not line by line; so is
  // clearing the whole screen, which a grid may cover. Every operation here writes them out
  // before it does anything else; whoever reads the screen directly calls this first.
  void flush() const;

  Screen& screen() {
    flush();
    return screen_;
  }
  const Screen& screen() const {
    flush();
    return screen_;
  }

 private:
  // The record of what is held back is the drawing code's own (raster.cpp). It lives here in
  // place rather than behind a pointer, so that it shares the block of memory the machine
  // and its screen are in; the constructor checks that it fits exactly.
  static constexpr std::size_t held_size = 1164;
  HeldLines& held() const;
  void write_held() const;
  void sloped_line(int x1, int y1, int x2, int y2);

  Screen& screen_;
  alignas(int) mutable std::byte held_place_[held_size];
};

}  // namespace vga
