// The drawing primitives: each one moves its coordinates to the screen by the viewport
// origin and clips to the drawing area. Horizontal and vertical lines, bars and the rows of
// thick circles are filled as spans (runs of vertical lines row by row, see raster.h);
// sloped lines and 1-pixel circles are walked pixel by pixel with the clip test inside the
// walk, so that clipping keeps their shape; text is written a glyph row at a time. All
// coordinate work is done in 64 bits (128 where squared), so no argument can overflow or
// reach past the screen.
#include "platform/vga/raster.h"

#include <algorithm>
#include <array>
#include <bit>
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

// Writes the held-back vertical lines: each row of their extent once, the covered columns
// blended in as 8-byte words (plain C++, so every target the raster is built for gets it).
void writecolumns(Screen& screen, Raster::Columns& columns) {
  if (!columns.any) return;
  columns.any = false;
  const auto left = static_cast<std::size_t>(columns.left);
  const auto width = static_cast<std::size_t>(columns.right - columns.left + 1);
  std::uint8_t* row = &screen.pixels[static_cast<std::size_t>(columns.top) * screenwidth + left];
  const std::uint8_t* const end = row + std::size_t(columns.bottom - columns.top + 1) * screenwidth;
  const std::uint8_t* lit = &columns.lit[left];
  if (std::all_of(lit, lit + width, [](std::uint8_t m) { return m != 0; })) {
    if (width == screenwidth) {  // whole rows lie end to end
      std::memset(row, columns.colour, static_cast<std::size_t>(end - row));
    } else {
      for (; row < end; row += screenwidth) std::memset(row, columns.colour, width);
    }
  } else {
    constexpr std::size_t word = sizeof(std::uint64_t);
    const std::uint64_t colour = 0x0101010101010101u * columns.colour;
    for (; row < end; row += screenwidth) {
      std::size_t x = 0;
      for (; x + word <= width; x += word) {
        std::uint64_t mask, pixels;
        std::memcpy(&mask, lit + x, word);
        std::memcpy(&pixels, row + x, word);
        pixels = (pixels & ~mask) | (colour & mask);
        std::memcpy(row + x, &pixels, word);
      }
      for (; x < width; ++x)
        if (lit[x]) row[x] = columns.colour;
    }
  }
  std::fill(columns.lit.begin() + columns.left, columns.lit.begin() + columns.right + 1, 0);
}

// Where a drawing call may put pixels, and in which colour: screen coordinates throughout.
// Lines hand their vertical parts to `columns`, when given, to be written row by row later.
struct Canvas {
  Screen& screen;
  Box area;  // always inside the screen
  std::uint8_t colour;
  Raster::Columns* columns = nullptr;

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
    if (width <= narrow) {  // short spans: plain stores beat a call per row
      for (; row < end; row += screenwidth) {
        row[0] = colour;
        if (width > 1) row[1] = colour;
        if (width > 2) row[2] = colour;
        if (width > 3) row[3] = colour;
      }
      return;
    }
    if (width == screenwidth) {
      std::memset(row, colour, static_cast<std::size_t>(end - row));
      return;
    }
    for (; row < end; row += screenwidth) std::memset(row, colour, width);
  }

  // A vertical line's box (at most a few pixels wide): held back with the lines before it
  // when it has their colour, top and bottom, else those are written first.
  void column(const Box& box) const {
    Box b = intersect(box, area);
    if (b.empty()) return;
    if (columns == nullptr) {
      fill(b);
      return;
    }
    Raster::Columns& c = *columns;
    if (c.any && (c.colour != colour || c.top != b.top || c.bottom != b.bottom))
      writecolumns(screen, c);
    if (!c.any) {
      c.any = true;
      c.colour = colour;
      c.top = static_cast<int>(b.top);
      c.bottom = static_cast<int>(b.bottom);
      c.left = static_cast<int>(b.left);
      c.right = static_cast<int>(b.right);
    }
    c.left = std::min(c.left, static_cast<int>(b.left));
    c.right = std::max(c.right, static_cast<int>(b.right));
    for (int64_t x = b.left; x <= b.right; ++x) c.lit[static_cast<std::size_t>(x)] = 0xFF;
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
  if (x1 == x2) {
    c.column(normalised(x1, y1, x2, y2));
    return;
  }
  if (y1 == y2) {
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
      c.fill(b);
    } else {
      --b.left;
      ++b.right;
      c.column(b);
    }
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

// Keeps `s` the largest value with s * s <= n as n changes a little from row to row: a
// few steps up or down, or a fresh root when n has moved far.
int64_t followfloor(int64_t s, wide n) {
  for (int tries = 0; tries < 4; ++tries) {
    if (wide{s} * s > n) {
      --s;
    } else if (wide{s + 1} * (s + 1) <= n) {
      ++s;
    } else {
      return s;
    }
  }
  return floorsqrt(n);
}

// Every pixel whose distance from the centre rounds to r - 1, r or r + 1, row by row: this
// is the thick circle, the three 1-pixel circles of radius r - 1, r and r + 1 (each lies
// wholly inside it) with the diagonal holes between them filled. Each row's two spans
// follow from the row before with integer steps.
void ring(const Canvas& c, int64_t cx, int64_t cy, int64_t r) {
  wide outer = wide{2 * r + 3} * (2 * r + 3);               // (2 * distance)^2 must stay below this
  wide inner = r >= 2 ? wide{2 * r - 3} * (2 * r - 3) : 0;  // ... and reach at least this
  int64_t top = std::max(c.area.top, cy - r - 1), bottom = std::min(c.area.bottom, cy + r + 1);
  int64_t far = 0, near = 0;  // the last rows' roots, where the next ones start looking
  for (int64_t y = top; y <= bottom; ++y) {
    wide dy2 = wide{4} * (y - cy) * (y - cy);
    if (dy2 >= outer) continue;
    far = followfloor(far, (outer - dy2 - 1) / 4);
    int64_t nearest = 0;  // the smallest |x - cx| in the ring on this row
    if (inner > dy2) {
      // The smallest s with s * s >= m is one more than the largest with s * s <= m - 1.
      near = followfloor(near, (inner - dy2 + 3) / 4 - 1);
      nearest = near + 1;
    }
    if (nearest > far) continue;
    if (nearest == 0) {
      c.fill({cx - far, y, cx + far, y});
    } else {
      c.fill({cx - far, y, cx - nearest, y});
      c.fill({cx + nearest, y, cx + far, y});
    }
  }
}

Canvas canvasfor(Screen& screen, const Pen& pen, int colour, Raster::Columns* columns = nullptr) {
  const Viewport& v = pen.viewport;
  Box area = v.clip ? intersect(wholescreen, {v.left, v.top, v.right, v.bottom}) : wholescreen;
  return {screen, area, static_cast<std::uint8_t>(colour & 15), columns};
}

// Whether a line's pixels form one vertical box: thin and upright, or thick and running
// further down than across (a thick point runs across).
bool upright(bool thick, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return x1 == x2 && (!thick || y1 != y2);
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

void Raster::flush() const {
  writecolumns(screen_, columns_);
}

void Raster::cleardevice() {
  if (columns_.any) {  // about to be covered: dropped, not written
    std::fill(columns_.lit.begin() + columns_.left, columns_.lit.begin() + columns_.right + 1, 0);
    columns_.any = false;
  }
  screen_.pixels.fill(background);
}

void Raster::clearviewport() {
  flush();
  const Viewport& v = pen.viewport;
  Canvas{screen_, wholescreen, background}.fill({v.left, v.top, v.right, v.bottom});
}

void Raster::line(int x1, int y1, int x2, int y2) {
  Origin o = originof(pen);
  const bool thick = pen.thickness == thickwidth;
  const bool held = upright(thick, x1, y1, x2, y2);
  if (!held) flush();
  penline(canvasfor(screen_, pen, pen.colour, held ? &columns_ : nullptr), thick, o.x + x1,
          o.y + y1, o.x + x2, o.y + y2);
}

void Raster::circle(int x, int y, int radius) {
  if (radius < 0) return;
  flush();
  Origin o = originof(pen);
  Canvas c = canvasfor(screen_, pen, pen.colour);
  int64_t cx = o.x + x, cy = o.y + y;
  if (pen.thickness != thickwidth) {
    outline(c, cx, cy, radius);
    return;
  }
  ring(c, cx, cy, radius);
}

void Raster::bar(int left, int top, int right, int bottom) {
  flush();
  Origin o = originof(pen);
  int colour = pen.fillstyle == emptyfill ? background : pen.fillcolour;
  canvasfor(screen_, pen, colour)
      .fill(normalised(o.x + left, o.y + top, o.x + right, o.y + bottom));
}

// The sides are held back with the vertical lines when they are upright; all four are in
// one colour, so the order in which their pixels land does not show.
void Raster::rectangle(int left, int top, int right, int bottom) {
  flush();
  Origin o = originof(pen);
  Canvas c = canvasfor(screen_, pen, pen.colour);
  bool thick = pen.thickness == thickwidth;
  int64_t l = o.x + left, t = o.y + top, r = o.x + right, b = o.y + bottom;
  penline(c, thick, l, t, r, t);
  penline(c, thick, l, b, r, b);
  Canvas sides = upright(thick, l, t, l, b) ? canvasfor(screen_, pen, pen.colour, &columns_) : c;
  penline(sides, thick, l, t, l, b);
  penline(sides, thick, r, t, r, b);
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
  flush();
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
  flush();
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
  flush();
  Origin o = originof(pen);
  canvasfor(screen_, pen, c).dot(o.x + x, o.y + y);
}

namespace {

// std::bit_cast, or the compiler's own where the standard library lacks it (the libc++ of
// Debian's emscripten, which builds the web edition).
template <typename To, typename From>
constexpr To bitcast(const From& from) {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

// Each 8-bit glyph row spread to eight bytes, 0xFF for a set bit, in screen order.
constexpr std::array<std::uint64_t, 256> spread = [] {
  std::array<std::uint64_t, 256> table{};
  for (std::size_t bits = 0; bits < table.size(); ++bits) {
    std::array<std::uint8_t, 8> bytes{};
    for (int column = 0; column < 8; ++column)
      if (bits & (0x80u >> column)) bytes[static_cast<std::size_t>(column)] = 0xFF;
    table[bits] = bitcast<std::uint64_t>(bytes);
  }
  return table;
}();

}  // namespace

// Clipped once for the whole cell; each row inside is then one 8-byte blend, its clipped
// columns taken out of the mask.
void Raster::glyph(int x, int y, const std::array<std::uint8_t, 8>& rows, int c) {
  flush();
  Origin o = originof(pen);
  const Canvas canvas = canvasfor(screen_, pen, c);
  const int64_t left = o.x + x, top = o.y + y;
  const Box shown = intersect({left, top, left + 7, top + 7}, canvas.area);
  if (shown.empty()) return;
  std::array<std::uint8_t, 8> inside{};
  for (int64_t column = shown.left; column <= shown.right; ++column)
    inside[static_cast<std::size_t>(column - left)] = 0xFF;
  const std::uint64_t keep = bitcast<std::uint64_t>(inside);
  const std::uint64_t colour = 0x0101010101010101u * canvas.colour;
  for (int64_t row = shown.top; row <= shown.bottom; ++row) {
    const std::uint64_t mask = spread[rows[static_cast<std::size_t>(row - top)]] & keep;
    if (mask == 0) continue;
    // The cell's first column may lie left of the screen: only the columns inside are
    // read and written, through a word assembled from them.
    std::uint8_t* at = &screen_.pixels[static_cast<std::size_t>(row * screenwidth + shown.left)];
    const auto offset = static_cast<std::size_t>(shown.left - left);
    const auto count = static_cast<std::size_t>(shown.right - shown.left + 1);
    std::array<std::uint8_t, 8> word{};
    std::memcpy(word.data() + offset, at, count);
    auto pixels = bitcast<std::uint64_t>(word);
    pixels = (pixels & ~mask) | (colour & mask);
    word = bitcast<std::array<std::uint8_t, 8>>(pixels);
    std::memcpy(at, word.data() + offset, count);
  }
}

}  // namespace vga
