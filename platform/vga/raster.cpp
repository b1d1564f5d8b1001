// The drawing primitives: each one moves its coordinates to the screen by the viewport
// origin and clips to the drawing area. Horizontal and vertical lines, bars and the rows of
// thick circles are filled as spans; sloped lines and 1-pixel circles are walked pixel by
// pixel with the clip test inside the walk, so that clipping keeps their shape. All
// coordinate work is done in 64 bits (128 where squared), so no argument can overflow or
// reach past the screen.
#include "platform/vga/raster.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/vga/raster_math.h"

namespace vga {

namespace {

using rastermath::ceilsqrt;
using rastermath::floorsqrt;
using rastermath::wide;
using std::int64_t;

constexpr int thickwidth = 3;  // THICK_WIDTH
constexpr int emptyfill = 0;   // EMPTY_FILL: bars in the background colour
constexpr int64_t maximage = 0xFFFF;
constexpr int imageheader = 4;

// A rectangle of pixels with both corners included; empty when it has no pixels.
struct Box {
  int64_t left, top, right, bottom;
  bool empty() const { return left > right || top > bottom; }
  bool operator==(const Box&) const = default;
};

Box intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

Box normalised(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

constexpr Box wholescreen{0, 0, screenwidth - 1, screenheight - 1};
constexpr std::size_t narrow = 4;  // boxes up to this wide are filled without memset

// Where a drawing call may put pixels, and in which colour: screen coordinates throughout.
struct Canvas {
  Screen& screen;
  Box area;  // always inside the screen
  std::uint8_t colour;

  void dot(int64_t x, int64_t y) const {
    if (x < area.left || x > area.right || y < area.top || y > area.bottom) return;
    screen.pixels[static_cast<std::size_t>(y * screenwidth + x)] = colour;
  }

  void fill(const Box& box) const {
    Box b = intersect(box, area);
    if (b.empty()) return;
    auto width = static_cast<std::size_t>(b.right - b.left + 1);
    std::uint8_t* row = &screen.pixels[static_cast<std::size_t>(b.top * screenwidth + b.left)];
    std::uint8_t* end = row + (b.bottom - b.top + 1) * screenwidth;
    if (width <= narrow) {  // vertical lines: plain stores down the rows beat a call per row
      for (; row < end; row += screenwidth) {
        row[0] = colour;
        if (width > 1) row[1] = colour;
        if (width > 2) row[2] = colour;
        if (width > 3) row[3] = colour;
      }
      return;
    }
    for (; row < end; row += screenwidth) std::memset(row, colour, width);
  }
};

// One pixel for every step along the major axis, walked from the end with the smaller
// coordinate on that axis, so a reversed line lands on the same pixels. The minor offset at step i
// is the nearest to the ideal line, i * minor / major, with halves rounding away from that end.
// Only the steps inside [lo, hi] on the major axis are walked; the first of them starts
// from the exact error term the whole walk would have reached, so clipping keeps the slope.
template <class Put>
void bresenham(int64_t major1, int64_t minor1, int64_t major2, int64_t minor2, int64_t lo,
               int64_t hi, Put put) {
  if (major1 > major2) {
    std::swap(major1, major2);
    std::swap(minor1, minor2);
  }
  int64_t first = std::max(major1, lo), last = std::min(major2, hi);
  if (first > last) return;
  int64_t run = major2 - major1;
  int64_t rise = minor2 >= minor1 ? minor2 - minor1 : minor1 - minor2;
  int64_t direction = minor2 >= minor1 ? 1 : -1;
  wide numerator = wide{2} * (first - major1) * rise + run;
  auto offset = static_cast<int64_t>(numerator / (2 * run));
  auto error = static_cast<int64_t>(numerator % (2 * run));
  for (int64_t major = first; major <= last; ++major) {
    put(major, minor1 + direction * offset);
    error += 2 * rise;
    if (error >= 2 * run) {
      error -= 2 * run;
      ++offset;
    }
  }
}

void thinline(const Canvas& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (x1 == x2 || y1 == y2) {
    c.fill(normalised(x1, y1, x2, y2));
    return;
  }
  int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
  int64_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
  if (dx >= dy) {
    bresenham(x1, y1, x2, y2, c.area.left, c.area.right,
              [&](int64_t x, int64_t y) { c.dot(x, y); });
  } else {
    bresenham(y1, x1, y2, x2, c.area.top, c.area.bottom,
              [&](int64_t y, int64_t x) { c.dot(x, y); });
  }
}

// The thick-line rule: a 3-pixel line is three thin ones side by side across its direction,
// one above and one below when it runs at least as far across as down (so also at exactly
// 45 degrees, and for a single point), one left and one right when it runs further down.
void thickline(const Canvas& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
  int64_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
  bool across = dx >= dy;
  if (x1 == x2 || y1 == y2) {  // one filled block instead of three strided passes
    Box b = normalised(x1, y1, x2, y2);
    if (across) {
      --b.top;
      ++b.bottom;
    } else {
      --b.left;
      ++b.right;
    }
    c.fill(b);
    return;
  }
  for (int64_t k = -1; k <= 1; ++k) {
    if (across) {
      thinline(c, x1, y1 + k, x2, y2 + k);
    } else {
      thinline(c, x1 + k, y1, x2 + k, y2);
    }
  }
}

// A line of the pen's thickness.
void penline(const Canvas& c, bool thick, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (thick) {
    thickline(c, x1, y1, x2, y2);
  } else {
    thinline(c, x1, y1, x2, y2);
  }
}

void eightway(const Canvas& c, int64_t cx, int64_t cy, int64_t t, int64_t u) {
  c.dot(cx + t, cy + u);
  c.dot(cx - t, cy + u);
  c.dot(cx + t, cy - u);
  c.dot(cx - t, cy - u);
  c.dot(cx + u, cy + t);
  c.dot(cx - u, cy + t);
  c.dot(cx + u, cy - t);
  c.dot(cx - u, cy - t);
}

// Where the midpoint walk stands at step t of the octant from (0, r) to the diagonal: the
// walk keeps u while the midpoint (t, u - 1/2) lies inside the circle, so u is the smallest
// value with (u + 1/2)^2 >= r^2 - t^2.
int64_t octantheight(int64_t r, int64_t t) {
  wide s = wide{4} * (wide{r} * r - wide{t} * t);
  return s <= 0 ? 0 : ceilsqrt(s) / 2;
}

// A 1-pixel circle by the midpoint algorithm. Step t of the octant places pixels at
// x = cx +- t and at y = cy +- t, so only the steps within reach of the drawing area on one
// of those four lines can show; the walk covers just those stretches, each entered with the
// exact state the full walk would have there, so a huge circle costs no more than a small one.
void outline(const Canvas& c, int64_t cx, int64_t cy, int64_t r) {
  const Box& a = c.area;
  std::array<std::pair<int64_t, int64_t>, 4> stretches{{{a.left - cx, a.right - cx},
                                                        {cx - a.right, cx - a.left},
                                                        {a.top - cy, a.bottom - cy},
                                                        {cy - a.bottom, cy - a.top}}};
  std::sort(stretches.begin(), stretches.end());
  int64_t next = 0;  // the first step not walked yet
  for (auto [lo, hi] : stretches) {
    lo = std::max(lo, next);
    hi = std::min(hi, r);
    if (lo > hi) continue;
    int64_t t = lo;
    int64_t u = octantheight(r, t);
    if (t > u) return;  // past the diagonal: the octant is done
    auto d = static_cast<int64_t>(wide{t + 1} * (t + 1) + wide{u} * u - u - wide{r} * r);
    for (; t <= hi && t <= u; ++t) {
      eightway(c, cx, cy, t, u);
      if (d < 0) {
        d += 2 * t + 3;
      } else {
        d += 2 * (t - u) + 5;
        --u;
      }
    }
    if (t > u) return;
    next = hi + 1;
  }
}

// Every pixel whose distance from the centre rounds to r - 1, r or r + 1, row by row: this
// fills the diagonal holes that three 1-pixel circles leave between each other.
void ring(const Canvas& c, int64_t cx, int64_t cy, int64_t r) {
  wide outer = wide{2 * r + 3} * (2 * r + 3);               // (2 * distance)^2 must stay below this
  wide inner = r >= 2 ? wide{2 * r - 3} * (2 * r - 3) : 0;  // ... and reach at least this
  int64_t top = std::max(c.area.top, cy - r - 1), bottom = std::min(c.area.bottom, cy + r + 1);
  for (int64_t y = top; y <= bottom; ++y) {
    wide dy2 = wide{4} * (y - cy) * (y - cy);
    if (dy2 >= outer) continue;
    int64_t far = floorsqrt((outer - dy2 - 1) / 4);
    int64_t near = inner > dy2 ? ceilsqrt((inner - dy2 + 3) / 4) : 0;
    if (near > far) continue;
    if (near == 0) {
      c.fill({cx - far, y, cx + far, y});
    } else {
      c.fill({cx - far, y, cx - near, y});
      c.fill({cx + near, y, cx + far, y});
    }
  }
}

Canvas canvasfor(Screen& screen, const Pen& pen, int colour) {
  const Viewport& v = pen.viewport;
  Box area = v.clip ? intersect(wholescreen, {v.left, v.top, v.right, v.bottom}) : wholescreen;
  return {screen, area, static_cast<std::uint8_t>(colour & 15)};
}

struct Origin {
  int64_t x, y;
};

Origin originof(const Pen& pen) {
  return {pen.viewport.left, pen.viewport.top};
}

int64_t distance(int a, int b) {
  return a > b ? int64_t{a} - b : int64_t{b} - a;
}

// What an image of w x h pixels needs in bytes: the header, then one byte per pixel.
wide imagebytes(int64_t w, int64_t h) {
  return imageheader + wide{w} * h;
}

}  // namespace

void Raster::reset() {
  pen = Pen{};
  cleardevice();
}

void Raster::cleardevice() {
  screen_.pixels.fill(background);
}

void Raster::clearviewport() {
  const Viewport& v = pen.viewport;
  Canvas{screen_, wholescreen, background}.fill({v.left, v.top, v.right, v.bottom});
}

void Raster::line(int x1, int y1, int x2, int y2) {
  Origin o = originof(pen);
  penline(canvasfor(screen_, pen, pen.colour), pen.thickness == thickwidth, o.x + x1, o.y + y1,
          o.x + x2, o.y + y2);
}

void Raster::circle(int x, int y, int radius) {
  if (radius < 0) return;
  Origin o = originof(pen);
  Canvas c = canvasfor(screen_, pen, pen.colour);
  int64_t cx = o.x + x, cy = o.y + y;
  if (pen.thickness != thickwidth) {
    outline(c, cx, cy, radius);
    return;
  }
  ring(c, cx, cy, radius);
  for (int64_t r = int64_t{radius} - 1; r <= int64_t{radius} + 1; ++r)
    if (r >= 0) outline(c, cx, cy, r);
}

void Raster::bar(int left, int top, int right, int bottom) {
  Origin o = originof(pen);
  int colour = pen.fillstyle == emptyfill ? background : pen.fillcolour;
  canvasfor(screen_, pen, colour)
      .fill(normalised(o.x + left, o.y + top, o.x + right, o.y + bottom));
}

void Raster::rectangle(int left, int top, int right, int bottom) {
  Origin o = originof(pen);
  Canvas c = canvasfor(screen_, pen, pen.colour);
  bool thick = pen.thickness == thickwidth;
  int64_t l = o.x + left, t = o.y + top, r = o.x + right, b = o.y + bottom;
  penline(c, thick, l, t, r, t);
  penline(c, thick, l, b, r, b);
  penline(c, thick, l, t, l, b);
  penline(c, thick, r, t, r, b);
}

std::uint16_t Raster::imagesize(int left, int top, int right, int bottom) {
  wide bytes = imagebytes(distance(left, right) + 1, distance(top, bottom) + 1);
  return static_cast<std::uint16_t>(bytes > maximage ? maximage : bytes);
}

namespace {

// Copies pixels keeping only their colour number, so the screen never holds more than 0-15
// whatever a buffer holds. In blocks of 16 that the compiler turns into vector operations,
// since a move copies some 100,000 pixels.
void copycolours(const std::uint8_t* __restrict from, std::uint8_t* __restrict to,
                 std::size_t count) {
  constexpr std::size_t block = 16;
  std::size_t i = 0;
  for (; i + block <= count; i += block) {
    for (std::size_t k = 0; k < block; ++k) to[i + k] = from[i + k] & 15;
  }
  for (; i < count; ++i) to[i] = from[i] & 15;
}

}  // namespace

void Raster::getimage(int left, int top, int right, int bottom, void* bitmap) const {
  if (bitmap == nullptr) return;
  int64_t w = distance(left, right) + 1, h = distance(top, bottom) + 1;
  if (imagebytes(w, h) > maximage) return;
  Origin o = originof(pen);
  Box image = normalised(o.x + left, o.y + top, o.x + right, o.y + bottom);
  auto* out = static_cast<std::uint8_t*>(bitmap);
  out[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  out[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  out[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  out[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  std::uint8_t* pixels = out + imageheader;
  Box seen = intersect(image, wholescreen);
  // What lies off the screen reads as background.
  if (seen != image) {
    std::memset(pixels, background, static_cast<std::size_t>(w * h));
  }
  if (seen.empty()) return;
  auto width = static_cast<std::size_t>(seen.right - seen.left + 1);
  for (int64_t y = seen.top; y <= seen.bottom; ++y)
    std::memcpy(pixels + (y - image.top) * w + (seen.left - image.left),
                &screen_.pixels[static_cast<std::size_t>(y * screenwidth + seen.left)], width);
}

void Raster::putimage(int left, int top, const void* bitmap) {
  if (bitmap == nullptr) return;
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  int64_t w = (in[0] | in[1] << 8) + 1, h = (in[2] | in[3] << 8) + 1;
  const std::uint8_t* pixels = in + imageheader;
  Origin o = originof(pen);
  Box image{o.x + left, o.y + top, o.x + left + w - 1, o.y + top + h - 1};
  Box shown = intersect(image, canvasfor(screen_, pen, 0).area);
  if (shown.empty()) return;
  auto width = static_cast<std::size_t>(shown.right - shown.left + 1);
  for (int64_t y = shown.top; y <= shown.bottom; ++y) {
    const std::uint8_t* from = pixels + (y - image.top) * w + (shown.left - image.left);
    copycolours(from, &screen_.pixels[static_cast<std::size_t>(y * screenwidth + shown.left)],
                width);
  }
}

void Raster::plot(int x, int y, int c) {
  Origin o = originof(pen);
  canvasfor(screen_, pen, c).dot(o.x + x, o.y + y);
}

}  // namespace vga
