#include "tools/boxdrawing.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace fontgen {

namespace {

constexpr Line o = Line::none, s = Line::single, d = Line::dbl;

// Left, right, up, down for 0xB3 │ to 0xDA ┌.
constexpr std::array<Arms, lastbox - firstbox + 1> arms{{
    {o, o, s, s}, {s, o, s, s}, {d, o, s, s}, {s, o, d, d},  // │ ┤ ╡ ╢
    {s, o, o, d}, {d, o, o, s}, {d, o, d, d}, {o, o, d, d},  // ╖ ╕ ╣ ║
    {d, o, o, d}, {d, o, d, o}, {s, o, d, o}, {d, o, s, o},  // ╗ ╝ ╜ ╛
    {s, o, o, s}, {o, s, s, o}, {s, s, s, o}, {s, s, o, s},  // ┐ └ ┴ ┬
    {o, s, s, s}, {s, s, o, o}, {s, s, s, s}, {o, d, s, s},  // ├ ─ ┼ ╞
    {o, s, d, d}, {o, d, d, o}, {o, d, o, d}, {d, d, d, o},  // ╟ ╚ ╔ ╩
    {d, d, o, d}, {o, d, d, d}, {d, d, o, o}, {d, d, d, d},  // ╦ ╠ ═ ╬
    {d, d, s, o}, {s, s, d, o}, {d, d, o, s}, {s, s, o, d},  // ╧ ╨ ╤ ╥
    {o, s, d, o}, {o, d, s, o}, {o, d, o, s}, {o, s, o, d},  // ╙ ╘ ╒ ╓
    {s, s, d, d}, {d, d, s, s}, {s, o, s, o}, {o, s, o, s},  // ╫ ╪ ┘ ┌
}};

bool pixel(const Glyph& glyph, int x, int y) {
  return glyph[y] & (0x80 >> x);
}

std::uint32_t columnmask(const Glyph& glyph, int x) {
  std::uint32_t mask = 0;
  for (int y = 0; y < static_cast<int>(glyph.size()); ++y)
    if (pixel(glyph, x, y)) mask |= 1u << y;
  return mask;
}

std::uint32_t rowmask(const Glyph& glyph, int y, int width) {
  std::uint32_t mask = 0;
  for (int x = 0; x < width; ++x)
    if (pixel(glyph, x, y)) mask |= 1u << x;
  return mask;
}

std::uint32_t mask(Run run) {
  return ((2u << run.last) - 1) & ~((1u << run.first) - 1);
}

// The runs of set bits in a mask, lowest first.
std::vector<Run> runs(std::uint32_t bits) {
  std::vector<Run> found;
  for (int i = 0; i < 32; ++i) {
    if (!(bits >> i & 1)) continue;
    Run run{i, i};
    while (run.last + 1 < 32 && (bits >> (run.last + 1) & 1)) ++run.last;
    found.push_back(run);
    i = run.last;
  }
  return found;
}

// The runs of a straight line: the same mask at both ends and everywhere between.
std::vector<Run> straight(const Glyph& glyph, bool horizontal, int width, std::size_t count,
                          const char* what) {
  const int length = horizontal ? width : static_cast<int>(glyph.size());
  const auto at = [&](int i) {
    return horizontal ? columnmask(glyph, i) : rowmask(glyph, i, width);
  };
  for (int i = 1; i < length; ++i)
    if (at(i) != at(0)) throw std::runtime_error(std::string(what) + " is not a straight line");
  std::vector<Run> found = runs(at(0));
  if (found.size() != count)
    throw std::runtime_error(std::string(what) + " does not have " + std::to_string(count) +
                             " strokes");
  return found;
}

void setrows(Glyph& glyph, Run rows, int firstx, int lastx) {
  for (int y = rows.first; y <= rows.last; ++y)
    for (int x = firstx; x <= lastx; ++x) glyph[y] |= 0x80 >> x;
}

void setcolumns(Glyph& glyph, Run columns, int firsty, int lasty) {
  for (int y = firsty; y <= lasty; ++y)
    for (int x = columns.first; x <= columns.last; ++x) glyph[y] |= 0x80 >> x;
}

// What a cell edge must show for the arm leaving through it: rows on the left and right
// edges, columns on the top and bottom ones, as a bit mask.
std::uint32_t edgemask(const LineGeometry& geometry, Line arm, bool horizontal) {
  switch (arm) {
    case Line::none:
      return 0;
    case Line::single:
      return mask(horizontal ? geometry.hsingle : geometry.vsingle);
    case Line::dbl:
      return horizontal ? mask(geometry.hupper) | mask(geometry.hlower)
                        : mask(geometry.vleft) | mask(geometry.vright);
  }
  return 0;
}

// The rows or columns a glyph sets on each of its edges, as bit masks.
struct Edges {
  std::uint32_t left, right, top, bottom;
};

Edges edgesof(const Glyph& glyph, int width) {
  const int last = static_cast<int>(glyph.size()) - 1;
  return {columnmask(glyph, 0), columnmask(glyph, width - 1), rowmask(glyph, 0, width),
          rowmask(glyph, last, width)};
}

}  // namespace

Arms boxarms(std::uint8_t byte) {
  return arms.at(byte - firstbox);
}

LineGeometry LineGeometry::measure(const Glyph& horizontal, const Glyph& doublehorizontal,
                                   const Glyph& vertical, const Glyph& doublevertical) {
  LineGeometry geometry;
  geometry.height = static_cast<int>(horizontal.size());
  const int w = geometry.width;
  geometry.hsingle = straight(horizontal, true, w, 1, "─")[0];
  const auto hdouble = straight(doublehorizontal, true, w, 2, "═");
  geometry.hupper = hdouble[0];
  geometry.hlower = hdouble[1];
  geometry.vsingle = straight(vertical, false, w, 1, "│")[0];
  const auto vdouble = straight(doublevertical, false, w, 2, "║");
  geometry.vleft = vdouble[0];
  geometry.vright = vdouble[1];
  return geometry;
}

bool joins(const Glyph& glyph, const LineGeometry& geometry, Arms arms) {
  const Edges edges = edgesof(glyph, geometry.width);
  return edges.left == edgemask(geometry, arms.left, true) &&
         edges.right == edgemask(geometry, arms.right, true) &&
         edges.top == edgemask(geometry, arms.up, false) &&
         edges.bottom == edgemask(geometry, arms.down, false);
}

Glyph drawbox(const LineGeometry& g, Arms arms) {
  Glyph glyph(g.height, 0);
  const int right = g.width - 1, bottom = g.height - 1;
  const Line across = std::max(arms.left, arms.right), along = std::max(arms.up, arms.down);
  const bool left = arms.left != Line::none, rightarm = arms.right != Line::none;
  const bool up = arms.up != Line::none, down = arms.down != Line::none;

  // A stroke from one side runs to the line it meets: right across a single line, to the
  // near or the far line of a double one as `stopnear` says.
  const auto horizontal = [&](bool fromleft, Run rows, bool stopnear) {
    if (along == Line::none) return setrows(glyph, rows, 0, right);
    const Run near = along == Line::single ? g.vsingle : fromleft ? g.vleft : g.vright;
    const Run far = along == Line::single ? g.vsingle : fromleft ? g.vright : g.vleft;
    const Run stop = stopnear ? near : far;
    if (fromleft)
      setrows(glyph, rows, 0, stop.last);
    else
      setrows(glyph, rows, stop.first, right);
  };
  const auto vertical = [&](bool fromtop, Run columns, bool stopnear) {
    if (across == Line::none) return setcolumns(glyph, columns, 0, bottom);
    const Run near = across == Line::single ? g.hsingle : fromtop ? g.hupper : g.hlower;
    const Run far = across == Line::single ? g.hsingle : fromtop ? g.hlower : g.hupper;
    const Run stop = stopnear ? near : far;
    if (fromtop)
      setcolumns(glyph, columns, 0, stop.last);
    else
      setcolumns(glyph, columns, stop.first, bottom);
  };

  for (const bool fromleft : {true, false}) {
    const Line arm = fromleft ? arms.left : arms.right;
    const bool opposite = fromleft ? rightarm : left;
    if (arm == Line::single) {
      // At a double vertical it stops short only where the line ends there (╢ ╟); at
      // corners and crossings it reaches the far line (╖ ╫).
      horizontal(fromleft, g.hsingle, up && down && !opposite);
    } else if (arm == Line::dbl) {
      // Each of the two strokes turns at the near line on its own side of the crossing
      // when a line goes on there (the inner corners of ╬), else runs to the far one.
      horizontal(fromleft, g.hupper, up);
      horizontal(fromleft, g.hlower, down);
    }
  }
  for (const bool fromtop : {true, false}) {
    const Line arm = fromtop ? arms.up : arms.down;
    const bool opposite = fromtop ? down : up;
    if (arm == Line::single) {
      vertical(fromtop, g.vsingle, left && rightarm && !opposite);  // ╧ ╤ stop short
    } else if (arm == Line::dbl) {
      vertical(fromtop, g.vleft, left);
      vertical(fromtop, g.vright, rightarm);
    }
  }
  return glyph;
}

}  // namespace fontgen
