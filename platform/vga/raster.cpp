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
#include <new>
#include <type_traits>
#include <utility>

#include "platform/vga/rastermath.h"

namespace vga {

// What is held back: a clear of the whole screen, then lines all of one colour: vertical
// ones between one top and one bottom row (`columns` marks the columns they cover), and
// horizontal ones between one left and one right column (`rows` marks their rows).
struct HeldLines {
  bool clearing = false;  // the whole screen to `background` first
  bool any = false;
  std::uint8_t colour = 0;
  // Lines of one direction: the stretch along it that they all share (rows for vertical
  // lines, columns for horizontal ones), and the first and last place across it they cover.
  struct Run {
    bool any = false;
    int from = 0, to = 0;
    int first = 0, last = 0;
  };
  Run down, across;                                 // vertical, horizontal lines
  std::array<std::uint8_t, screenwidth> columns{};  // 0xFF where a vertical line covers
  std::array<std::uint8_t, screenheight> rows{};    // 0xFF where a horizontal line covers
};

namespace {

using rastermath::ceil_sqrt;
using rastermath::floor_sqrt;
using rastermath::wide;
using std::int64_t;

constexpr int thickwidth = 3;  // THICK_WIDTH
constexpr int emptyfill = 0;   // EMPTY_FILL: bars in the background colour
constexpr int64_t max_image = 0xFFFF;
constexpr int image_header = 4;

// For the small steps every primitive takes, which the compiler would otherwise leave as
// calls: over a thousand straight lines go through them in each frame of the finest grid.
#define RASTER_INLINE inline __attribute__((always_inline))

// A rectangle of pixels with both corners included; empty when it has no pixels.
struct Box {
  int64_t left, top, right, bottom;
  bool empty() const { return left > right || top > bottom; }
  bool operator==(const Box&) const = default;
};

RASTER_INLINE Box intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

Box normalised(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

constexpr Box whole_screen{0, 0, screenwidth - 1, screenheight - 1};

// One row of `width` pixels (at least 1) in one colour, as a few overlapping word stores:
// the sides of circles and swatches are short, and the rows of the overlays' boxes and of
// held lines too short for a call or a string store to pay its start.
RASTER_INLINE void span(std::uint8_t* row, std::size_t width, std::uint8_t colour) {
  const std::uint64_t eight = 0x0101010101010101u * colour;
  if (width > 32) {  // 16-byte stores, the last one overlapping
    const std::array<std::uint64_t, 2> sixteen = {eight, eight};
    for (std::size_t x = 0; x + 16 < width; x += 16) std::memcpy(row + x, sixteen.data(), 16);
    std::memcpy(row + width - 16, sixteen.data(), 16);
    return;
  }
  const auto four = static_cast<std::uint32_t>(eight);
  if (width >= 16) {  // four stores, the middle two overlapping as they must
    std::memcpy(row, &eight, 8);
    std::memcpy(row + 8, &eight, 8);
    std::memcpy(row + width - 16, &eight, 8);
    std::memcpy(row + width - 8, &eight, 8);
  } else if (width >= 8) {
    std::memcpy(row, &eight, 8);
    std::memcpy(row + width - 8, &eight, 8);
  } else if (width >= 4) {
    std::memcpy(row, &four, 4);
    std::memcpy(row + width - 4, &four, 4);
  } else {
    row[0] = colour;
    row[width - 1] = colour;
    row[width / 2] = colour;
  }
}

// Eight pixels with `colour`'s bytes where `mask` has 0xFF bytes, as they were elsewhere.
constexpr std::uint64_t masked(std::uint64_t pixels, std::uint64_t mask, std::uint64_t colour) {
  return (pixels & ~mask) | (colour & mask);
}

// The colour blended into eight pixels where `mask` has 0xFF bytes.
RASTER_INLINE void blend_word(std::uint8_t* at, const std::uint8_t* mask_bytes,
                              std::uint64_t colour) {
  std::uint64_t mask, pixels;
  std::memcpy(&mask, mask_bytes, sizeof mask);
  std::memcpy(&pixels, at, sizeof pixels);
  pixels = masked(pixels, mask, colour);
  std::memcpy(at, &pixels, sizeof pixels);
}

// The held-back vertical lines on one row: the covered columns blended in as 8-byte words
// (plain C++, so every target the raster is built for gets it), the last word overlapping
// the one before rather than finishing byte by byte. That word is read before the others are
// written, so no read waits on a store it half overlaps, and written last: its pixels that
// the others cover come out the same, since the blend depends only on the pixel and mask.
void blend_columns(std::uint8_t* row, const HeldLines& held) {
  constexpr std::size_t word = sizeof(std::uint64_t);
  const auto left = static_cast<std::size_t>(held.down.first);
  const auto width = static_cast<std::size_t>(held.down.last - held.down.first + 1);
  const std::uint8_t* lit = &held.columns[left];
  row += left;
  const std::uint64_t colour = 0x0101010101010101u * held.colour;
  if (width < word) {
    for (std::size_t x = 0; x < width; ++x)
      if (lit[x]) row[x] = held.colour;
    return;
  }
  std::uint8_t* const tail = row + width - word;
  std::uint64_t mask, pixels;
  std::memcpy(&mask, lit + width - word, sizeof mask);
  std::memcpy(&pixels, tail, sizeof pixels);
  for (std::size_t x = 0; x + word < width; x += word) blend_word(row + x, lit + x, colour);
  pixels = masked(pixels, mask, colour);
  std::memcpy(tail, &pixels, sizeof pixels);
}

// The row that a pending clear leaves under the held vertical lines: their colour where
// their marks are set, `background` everywhere else (the marks are clear outside the lines'
// extent). Every such row is the same, so it is made once and copied.
void columns_over_background(std::uint8_t* row, const HeldLines& held) {
  constexpr std::size_t word = sizeof(std::uint64_t);
  static_assert(screenwidth % word == 0);
  const std::uint64_t colour = 0x0101010101010101u * held.colour;
  const std::uint64_t blank = 0x0101010101010101u * background;
  for (std::size_t x = 0; x < screenwidth; x += word) {
    std::uint64_t mask;
    std::memcpy(&mask, &held.columns[x], sizeof mask);
    const std::uint64_t pixels = masked(blank, mask, colour);
    std::memcpy(row + x, &pixels, sizeof pixels);
  }
}

// How the held-back lines cover rows: `solid_columns` when the vertical lines leave no
// column of their extent out, `whole_columns` when they also reach both edges, `whole_rows`
// when the horizontal lines run from edge to edge.
struct Cover {
  bool solid_columns, whole_columns, whole_rows;
};

// Whether every mark from `first` to `last` is set, eight at a time.
bool all_marked(const std::uint8_t* marks, int first, int last) {
  constexpr int word = sizeof(std::uint64_t);
  int x = first;
  for (; x + word <= last + 1; x += word) {
    std::uint64_t eight;
    std::memcpy(&eight, marks + x, sizeof eight);
    if (eight != ~std::uint64_t{0}) return false;
  }
  for (; x <= last; ++x)
    if (marks[x] == 0) return false;
  return true;
}

Cover cover_of(const HeldLines& held) {
  const bool solid =
      held.down.any && all_marked(held.columns.data(), held.down.first, held.down.last);
  return {solid, solid && held.down.first == 0 && held.down.last == screenwidth - 1,
          held.across.any && held.across.from == 0 && held.across.to == screenwidth - 1};
}

// Whether row y is covered from edge to edge.
bool whole(const HeldLines& held, const Cover& cover, int y) {
  return (cover.whole_rows && held.rows[static_cast<std::size_t>(y)]) ||
         (cover.whole_columns && y >= held.down.from && y <= held.down.to);
}

// The last of the rows from y on that are all covered from edge to edge, when row y is: the
// vertical lines' rows are taken in one step when they reach both edges.
int last_whole(const HeldLines& held, const Cover& cover, int y) {
  if (cover.whole_columns && y >= held.down.from && y <= held.down.to) return held.down.to;
  return y;
}

// Whether the held-back lines cover every pixel of the screen.
bool whole_screen_covered(const HeldLines& held, const Cover& cover) {
  if (!held.any) return false;
  for (int y = 0; y < screenheight; y = last_whole(held, cover, y) + 1)
    if (!whole(held, cover, y)) return false;
  return true;
}

// Writes the held-back lines with every row of the screen they touch written once: a row
// that a horizontal line covers is one span (and the vertical lines' pixels outside it are
// blended in), any other row of the vertical lines' extent gets just their columns. Runs of
// rows covered from edge to edge are one block.
void write(Screen& screen, HeldLines& held) {
  const Cover cover = held.any ? cover_of(held) : Cover{};
  // A clear still to be done is written with the lines, each row once, unless the lines
  // cover all of it (the finest grid does): then it is not written at all.
  const bool clearing = held.clearing && !whole_screen_covered(held, cover);
  held.clearing = false;
  if (!held.any) {
    if (clearing) screen.pixels.fill(background);
    return;
  }
  const int top = clearing ? 0
                           : std::min(held.down.any ? held.down.from : screenheight,
                                      held.across.any ? held.across.first : screenheight);
  const int bottom = clearing ? screenheight - 1
                              : std::max(held.down.any ? held.down.to : -1,
                                         held.across.any ? held.across.last : -1);
  int run = -1;  // the first of the rows covered whole that are not written yet
  auto endrun = [&](int y) {
    if (run < 0) return;
    std::memset(&screen.pixels[static_cast<std::size_t>(run) * screenwidth], held.colour,
                static_cast<std::size_t>(y - run) * screenwidth);
    run = -1;
  };
  // Made at the first row that needs it.
  alignas(16) std::array<std::uint8_t, screenwidth> cleared_columns;
  bool cleared_columns_made = false;
  for (int y = top; y <= bottom; ++y) {
    if (whole(held, cover, y)) {
      if (run < 0) run = y;
      y = last_whole(held, cover, y);
      continue;
    }
    endrun(y);
    const bool inrows = held.across.any && held.rows[static_cast<std::size_t>(y)];
    bool in_columns = held.down.any && y >= held.down.from && y <= held.down.to;
    std::uint8_t* row = &screen.pixels[static_cast<std::size_t>(y) * screenwidth];
    if (clearing) {
      if (in_columns && !cover.solid_columns) {
        if (!cleared_columns_made) {
          columns_over_background(cleared_columns.data(), held);
          cleared_columns_made = true;
        }
        std::memcpy(row, cleared_columns.data(), screenwidth);
        in_columns = false;  // written
      } else {
        std::memset(row, background, screenwidth);
      }
    }
    if (inrows)
      span(row + held.across.from, static_cast<std::size_t>(held.across.to - held.across.from + 1),
           held.colour);
    if (!in_columns) continue;
    if (cover.solid_columns) {
      span(row + held.down.first, static_cast<std::size_t>(held.down.last - held.down.first + 1),
           held.colour);
    } else {
      blend_columns(row, held);
    }
  }
  endrun(bottom + 1);
  // Forgotten, with the marks clear for the next ones.
  if (held.down.any)
    std::fill(held.columns.begin() + held.down.first, held.columns.begin() + held.down.last + 1, 0);
  if (held.across.any)
    std::fill(held.rows.begin() + held.across.first, held.rows.begin() + held.across.last + 1, 0);
  held.any = held.down.any = held.across.any = false;
}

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
    if (width == screenwidth) {  // whole rows lie end to end
      std::memset(row, colour, static_cast<std::size_t>(end - row));
      return;
    }
    for (; row < end; row += screenwidth) span(row, width);
  }

  void span(std::uint8_t* row, std::size_t width) const { vga::span(row, width, colour); }
};

// A clipped straight line as the held lines record it: the stretch along it (rows for a
// vertical line, columns for a horizontal one), and the places across it that it covers.
struct Stretch {
  int from, to, first, last;
};

template <bool down>
RASTER_INLINE Stretch stretch_of(const Box& b) {
  if (down) {
    return {static_cast<int>(b.top), static_cast<int>(b.bottom), static_cast<int>(b.left),
            static_cast<int>(b.right)};
  }
  return {static_cast<int>(b.left), static_cast<int>(b.right), static_cast<int>(b.top),
          static_cast<int>(b.bottom)};
}

// Whether what is held takes the line as it is: nothing held, or the same colour and, for the
// kind held already, the same stretch along.
template <bool down>
RASTER_INLINE bool takes(const HeldLines& h, std::uint8_t colour, const Stretch& s) {
  const HeldLines::Run& run = down ? h.down : h.across;
  return !h.any || (h.colour == colour && (!run.any || (run.from == s.from && run.to == s.to)));
}

// Adds a line that what is held takes.
template <bool down>
RASTER_INLINE void keep(HeldLines& h, std::uint8_t colour, const Stretch& s) {
  HeldLines::Run& run = down ? h.down : h.across;
  h.any = true;
  h.colour = colour;
  if (!run.any) run = {true, s.from, s.to, s.first, s.last};
  run.first = std::min(run.first, s.first);
  run.last = std::max(run.last, s.last);
  std::uint8_t* marks = down ? h.columns.data() : h.rows.data();
  if (s.last - s.first <= 2) {  // one to three places across, as every line is: no call
    marks[s.first] = marks[(s.first + s.last) / 2] = marks[s.last] = 0xFF;
  } else {
    std::fill(marks + s.first, marks + s.last + 1, 0xFF);
  }
}

// What is held written out first, then the line held in its place: rare (once per grid), so
// a function of its own, which leaves the usual path calling nothing and saving no registers.
template <bool down>
[[gnu::noinline]] void write_and_keep(Screen& screen, HeldLines& h, std::uint8_t colour,
                                      Stretch s) {
  write(screen, h);
  keep<down>(h, colour, s);
}

// A clipped straight line held back with the lines before it when they take it; else those
// are written first.
template <bool down>
RASTER_INLINE void hold(Screen& screen, HeldLines& h, std::uint8_t colour, const Box& b) {
  const Stretch s = stretch_of<down>(b);
  if (!takes<down>(h, colour, s)) [[unlikely]] {
    write_and_keep<down>(screen, h, colour, s);
    return;
  }
  keep<down>(h, colour, s);
}

// The box a straight line covers (thin, or by the thick-line rule), and whether it runs
// down the screen (a thick point runs across).
struct Straight {
  Box box;
  bool down;
};

RASTER_INLINE Straight straight_line(bool thick, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  Box b = normalised(x1, y1, x2, y2);
  const bool down = x1 == x2 && (y1 != y2 || !thick);
  if (thick && down) {
    --b.left;
    ++b.right;
  } else if (thick) {
    --b.top;
    ++b.bottom;
  }
  return {b, down};
}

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
    const Straight s = straight_line(false, x1, y1, x2, y2);
    c.fill(s.box);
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
void thick_line(const Canvas& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
  int64_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
  bool across = dx >= dy;
  if (x1 == x2 || y1 == y2) {  // one filled block instead of three strided passes
    const Straight s = straight_line(true, x1, y1, x2, y2);
    c.fill(s.box);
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
    thick_line(c, x1, y1, x2, y2);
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
int64_t octant_height(int64_t r, int64_t t) {
  wide s = wide{4} * (wide{r} * r - wide{t} * t);
  return s <= 0 ? 0 : ceil_sqrt(s) / 2;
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
    int64_t u = octant_height(r, t);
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

// Keeps `s` the largest value with s * s <= n as n falls a little from row to row (the
// rows go outwards): a few steps down, or a fresh root when n has fallen far.
template <class Number>
int64_t fall_floor(int64_t s, Number n) {
  for (int tries = 0; tries < 4; ++tries) {
    if (Number{s} * s <= n) return s;
    --s;
  }
  return floor_sqrt(n);
}

// Every pixel whose distance from the centre rounds to r - 1, r or r + 1, row by row: this
// is the thick circle, the three 1-pixel circles of radius r - 1, r and r + 1 (each lies
// wholly inside it) with the diagonal holes between them filled. The rows d above and d
// below the centre have the same spans; going outwards, each d's spans follow from the last
// with integer steps, in `Number`, wide enough for (2r + 3)^2.
template <class Number>
void ring(const Canvas& c, int64_t cx, int64_t cy, int64_t r) {
  const Number outer = Number{2 * r + 3} * (2 * r + 3);  // (2 * distance)^2 stays below this
  const Number inner = r >= 2 ? Number{2 * r - 3} * (2 * r - 3) : 0;  // ... and reaches this
  const int64_t top = std::max(c.area.top, cy - r - 1);
  const int64_t bottom = std::min(c.area.bottom, cy + r + 1);
  if (top > bottom) return;
  const int64_t nearest = cy < top ? top - cy : cy > bottom ? cy - bottom : 0;
  const int64_t farthest = std::max(cy - top, bottom - cy);
  const bool inside = intersect(c.area, {cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1}) ==
                      Box{cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1};
  // The largest |x - cx| in the ring on rows d from the centre, and the largest just inside
  // its hole: the roots of these, which only fall as d grows.
  auto outer_square = [&](int64_t d) { return (outer - Number{4} * d * d - 1) / 4; };
  // The smallest s with s * s >= m is one more than the largest with s * s <= m - 1.
  auto inner_square = [&](int64_t d) { return (inner - Number{4} * d * d + 3) / 4 - 1; };
  const Number nearest2 = Number{4} * nearest * nearest;
  int64_t far = nearest2 < outer ? floor_sqrt(outer_square(nearest)) : 0;
  int64_t near = inner > nearest2 ? floor_sqrt(inner_square(nearest)) : 0;
  for (int64_t d = nearest; d <= farthest; ++d) {
    const Number dy2 = Number{4} * d * d;
    if (dy2 >= outer) break;
    far = fall_floor(far, outer_square(d));
    int64_t gap = 0;  // the smallest |x - cx| in the ring on these rows
    if (inner > dy2) {
      near = fall_floor(near, inner_square(d));
      gap = near + 1;
    }
    if (gap > far) continue;
    if (inside) {  // no clipping: straight to the two rows, or the one row at the centre
      std::uint8_t* const centre =
          &c.screen.pixels[static_cast<std::size_t>(cy * screenwidth + cx)];
      const std::ptrdiff_t down = static_cast<std::ptrdiff_t>(d) * screenwidth;
      if (gap == 0) {
        const auto width = static_cast<std::size_t>(2 * far + 1);
        c.span(centre - down - far, width);
        if (d != 0) c.span(centre + down - far, width);
      } else {
        const auto width = static_cast<std::size_t>(far - gap + 1);
        c.span(centre - down - far, width);
        c.span(centre - down + gap, width);
        c.span(centre + down - far, width);
        c.span(centre + down + gap, width);
      }
      continue;
    }
    for (const int64_t y : {cy - d, cy + d}) {
      if (y < top || y > bottom || (d == 0 && y != cy - d)) continue;
      if (gap == 0) {
        c.fill({cx - far, y, cx + far, y});
      } else {
        c.fill({cx - far, y, cx - gap, y});
        c.fill({cx + gap, y, cx + far, y});
      }
    }
  }
}

// Up to this radius the ring's squares fit in 64 bits (rows never lie further from the
// centre than r + 1).
constexpr int64_t ring_fits_64_bits = int64_t{1} << 28;

// The drawing area: the viewport when it clips, else the whole screen; never beyond it.
RASTER_INLINE Box area_of(const Pen& pen) {
  const Viewport& v = pen.viewport;
  return v.clip ? intersect(whole_screen, {v.left, v.top, v.right, v.bottom}) : whole_screen;
}

RASTER_INLINE Canvas canvas_for(Screen& screen, const Pen& pen, int colour) {
  return {screen, area_of(pen), static_cast<std::uint8_t>(colour & 15)};
}

struct Origin {
  int64_t x, y;
};

RASTER_INLINE Origin origin_of(const Pen& pen) {
  return {pen.viewport.left, pen.viewport.top};
}

int64_t distance(int a, int b) {
  return a > b ? int64_t{a} - b : int64_t{b} - a;
}

// What an image of w x h pixels needs in bytes: the header, then one byte per pixel.
wide image_bytes(int64_t w, int64_t h) {
  return image_header + wide{w} * h;
}

}  // namespace

Raster::Raster(Screen& screen) : screen_(screen) {
  static_assert(sizeof(HeldLines) == held_size && alignof(HeldLines) <= alignof(int),
                "Raster::held_size in raster.h is the size of HeldLines");
  static_assert(std::is_trivially_destructible_v<HeldLines>);  // never destroyed
  new (held_place_) HeldLines{};
}

Raster::Raster(const Raster& other) : pen(other.pen), screen_(other.screen_) {
  new (held_place_) HeldLines(other.held());
}

HeldLines& Raster::held() const {
  return *std::launder(reinterpret_cast<HeldLines*>(held_place_));
}

void Raster::flush() const {
  const HeldLines& h = held();
  if (h.clearing || h.any) write_held();
}

void Raster::reset() {
  pen = Pen{};
  cleardevice();
}

void Raster::write_held() const {
  write(screen_, held());
}

// Held back like the lines: whatever comes next writes it out first.
void Raster::cleardevice() {
  held() = {};  // about to be covered: not written at all
  held().clearing = true;
}

void Raster::clearviewport() {
  flush();
  const Viewport& v = pen.viewport;
  Canvas{screen_, whole_screen, background}.fill({v.left, v.top, v.right, v.bottom});
}

// A straight line is held back on a path that calls nothing: a grid sends over a thousand.
void Raster::line(int x1, int y1, int x2, int y2) {
  if (x1 != x2 && y1 != y2) {
    sloped_line(x1, y1, x2, y2);
    return;
  }
  const Origin o = origin_of(pen);
  const bool thick = pen.thickness == thickwidth;
  const Straight s = straight_line(thick, o.x + x1, o.y + y1, o.x + x2, o.y + y2);
  const Box b = intersect(s.box, area_of(pen));
  if (b.empty()) return;
  const auto colour = static_cast<std::uint8_t>(pen.colour & 15);
  if (s.down) {
    hold<true>(screen_, held(), colour, b);
  } else {
    hold<false>(screen_, held(), colour, b);
  }
}

[[gnu::noinline]] void Raster::sloped_line(int x1, int y1, int x2, int y2) {
  flush();
  const Origin o = origin_of(pen);
  penline(canvas_for(screen_, pen, pen.colour), pen.thickness == thickwidth, o.x + x1, o.y + y1,
          o.x + x2, o.y + y2);
}

void Raster::circle(int x, int y, int radius) {
  if (radius < 0) return;
  flush();
  Origin o = origin_of(pen);
  Canvas c = canvas_for(screen_, pen, pen.colour);
  int64_t cx = o.x + x, cy = o.y + y;
  if (pen.thickness != thickwidth) {
    outline(c, cx, cy, radius);
    return;
  }
  if (radius <= ring_fits_64_bits) {
    ring<int64_t>(c, cx, cy, radius);
  } else {
    ring<wide>(c, cx, cy, radius);
  }
}

void Raster::bar(int left, int top, int right, int bottom) {
  flush();
  Origin o = origin_of(pen);
  int colour = pen.fillstyle == emptyfill ? background : pen.fillcolour;
  canvas_for(screen_, pen, colour)
      .fill(normalised(o.x + left, o.y + top, o.x + right, o.y + bottom));
}

// Four straight lines of one colour, written at once: two short rows and two short
// columns cost less as four boxes than held back and blended in row by row.
void Raster::rectangle(int left, int top, int right, int bottom) {
  flush();
  Origin o = origin_of(pen);
  Canvas c = canvas_for(screen_, pen, pen.colour);
  bool thick = pen.thickness == thickwidth;
  int64_t l = o.x + left, t = o.y + top, r = o.x + right, b = o.y + bottom;
  penline(c, thick, l, t, r, t);
  penline(c, thick, l, b, r, b);
  penline(c, thick, l, t, l, b);
  penline(c, thick, r, t, r, b);
}

std::uint16_t Raster::imagesize(int left, int top, int right, int bottom) {
  wide bytes = image_bytes(distance(left, right) + 1, distance(top, bottom) + 1);
  return static_cast<std::uint16_t>(bytes > max_image ? max_image : bytes);
}

namespace {

// A row of pixels as it is, in 16-byte blocks, four to a step: for rows of a few hundred
// bytes these beat the library's copy and the string instruction the compiler otherwise
// puts in for a copy of unknown length. The last block overlaps the one before rather than
// finishing byte by byte: the two places do not overlap, so it writes what is there.
void copyrow(const std::uint8_t* __restrict from, std::uint8_t* __restrict to, std::size_t count) {
  constexpr std::size_t block = 16;
  if (count < block) {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
    return;
  }
  std::size_t i = 0;
  for (; i + 4 * block <= count; i += 4 * block) std::memcpy(to + i, from + i, 4 * block);
  for (; i + block <= count; i += block) std::memcpy(to + i, from + i, block);
  if (i < count) std::memcpy(to + count - block, from + count - block, block);
}

// Copies pixels keeping only their colour number, so the screen never holds more than 0-15
// whatever a buffer holds. In blocks of 16 that the compiler turns into vector operations,
// since a move copies some 100,000 pixels.
void copy_colours(const std::uint8_t* __restrict from, std::uint8_t* __restrict to,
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
  if (image_bytes(w, h) > max_image) return;
  Origin o = origin_of(pen);
  Box image = normalised(o.x + left, o.y + top, o.x + right, o.y + bottom);
  auto* out = static_cast<std::uint8_t*>(bitmap);
  out[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  out[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  out[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  out[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  std::uint8_t* pixels = out + image_header;
  Box seen = intersect(image, whole_screen);
  // What lies off the screen reads as background.
  if (seen != image) {
    std::memset(pixels, background, static_cast<std::size_t>(w * h));
  }
  if (seen.empty()) return;
  auto width = static_cast<std::size_t>(seen.right - seen.left + 1);
  for (int64_t y = seen.top; y <= seen.bottom; ++y)
    copyrow(&screen_.pixels[static_cast<std::size_t>(y * screenwidth + seen.left)],
            pixels + (y - image.top) * w + (seen.left - image.left), width);
}

void Raster::putimage(int left, int top, const void* bitmap) {
  flush();
  if (bitmap == nullptr) return;
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  int64_t w = (in[0] | in[1] << 8) + 1, h = (in[2] | in[3] << 8) + 1;
  const std::uint8_t* pixels = in + image_header;
  Origin o = origin_of(pen);
  Box image{o.x + left, o.y + top, o.x + left + w - 1, o.y + top + h - 1};
  Box shown = intersect(image, canvas_for(screen_, pen, 0).area);
  if (shown.empty()) return;
  auto width = static_cast<std::size_t>(shown.right - shown.left + 1);
  for (int64_t y = shown.top; y <= shown.bottom; ++y) {
    const std::uint8_t* from = pixels + (y - image.top) * w + (shown.left - image.left);
    copy_colours(from, &screen_.pixels[static_cast<std::size_t>(y * screenwidth + shown.left)],
                 width);
  }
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

namespace {

// A whole cell, every row one 8-byte blend of the colour under the glyph's mask.
void whole_cell(std::uint8_t* at, const std::array<std::uint8_t, 8>& rows, std::uint64_t colour) {
  for (std::size_t row = 0; row < 8; ++row, at += screenwidth) {
    const std::uint64_t mask = spread[rows[row]];
    std::uint64_t pixels;
    std::memcpy(&pixels, at, sizeof pixels);
    pixels = masked(pixels, mask, colour);
    std::memcpy(at, &pixels, sizeof pixels);
  }
}

// Two whole cells side by side: every row one 16-byte blend of the colour under both
// glyphs' masks, as a vector of two words (on a target without 16-byte registers, simply
// the two words), so a line of text costs half the reads and writes of cell by cell.
using WordPair = std::uint64_t __attribute__((vector_size(16)));

void cell_pair(std::uint8_t* at, const std::array<std::uint8_t, 8>& left,
               const std::array<std::uint8_t, 8>& right, std::uint64_t colour) {
  const WordPair colours = {colour, colour};
  for (std::size_t row = 0; row < 8; ++row, at += screenwidth) {
    const WordPair mask = {spread[left[row]], spread[right[row]]};
    WordPair pixels;
    std::memcpy(&pixels, at, sizeof pixels);
    pixels = (pixels & ~mask) | (colours & mask);
    std::memcpy(at, &pixels, sizeof pixels);
  }
}

}  // namespace

// The cells that lie wholly inside the drawing area are one run in the middle of the line
// (none when its rows are cut): those go in pairs, the rest through glyph(), clipped.
void Raster::glyphs(int x, int y, const std::array<std::uint8_t, 8>* const* cells,
                    std::size_t count, int c) {
  flush();
  const Origin o = origin_of(pen);
  const Canvas canvas = canvas_for(screen_, pen, c);
  const std::uint64_t colour = 0x0101010101010101u * canvas.colour;
  const int64_t top = o.y + y;
  auto left_of = [&](std::size_t i) { return o.x + x + 8 * static_cast<int64_t>(i); };
  auto whole = [&](std::size_t i) {
    const Box cell{left_of(i), top, left_of(i) + 7, top + 7};
    return intersect(cell, canvas.area) == cell;
  };
  auto clipped = [&](std::size_t i) { glyph(x + 8 * static_cast<int>(i), y, *cells[i], c); };
  std::size_t i = 0;
  for (; i < count && !whole(i); ++i) clipped(i);
  std::size_t end = i;
  while (end < count && whole(end)) ++end;
  std::uint8_t* const row = &screen_.pixels[static_cast<std::size_t>(top * screenwidth)];
  for (; i + 2 <= end; i += 2) cell_pair(row + left_of(i), *cells[i], *cells[i + 1], colour);
  if (i < end) {
    whole_cell(row + left_of(i), *cells[i], colour);
    ++i;
  }
  for (; i < count; ++i) clipped(i);
}

// Clipped once for the whole cell; each row inside is then one 8-byte blend, its clipped
// columns taken out of the mask.
void Raster::glyph(int x, int y, const std::array<std::uint8_t, 8>& rows, int c) {
  flush();
  Origin o = origin_of(pen);
  const Canvas canvas = canvas_for(screen_, pen, c);
  const int64_t left = o.x + x, top = o.y + y;
  const Box shown = intersect({left, top, left + 7, top + 7}, canvas.area);
  if (shown.empty()) return;
  const std::uint64_t colour = 0x0101010101010101u * canvas.colour;
  if (shown == Box{left, top, left + 7, top + 7}) {  // the whole cell: a word a row
    whole_cell(&screen_.pixels[static_cast<std::size_t>(top * screenwidth + left)], rows, colour);
    return;
  }
  std::array<std::uint8_t, 8> inside{};
  for (int64_t column = shown.left; column <= shown.right; ++column)
    inside[static_cast<std::size_t>(column - left)] = 0xFF;
  const std::uint64_t keep = bitcast<std::uint64_t>(inside);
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
    pixels = masked(pixels, mask, colour);
    word = bitcast<std::array<std::uint8_t, 8>>(pixels);
    std::memcpy(at, word.data() + offset, count);
  }
}

}  // namespace vga
