// What the raster tests share: a screen that starts in a colour no primitive draws by
// default, and a check of a window of pixels against a rule that, on failure, shows the
// neighbourhood of the first wrong pixel as ASCII (expected beside actual).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/vga/raster.h"

namespace rastertest {

// A rectangle of screen pixels, both corners included.
struct Window {
  int left, top, right, bottom;
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

constexpr Window wholescreen{0, 0, vga::screenwidth - 1, vga::screenheight - 1};

// The colour every test screen starts in, so that writes of 0 show as well as any other.
constexpr int untouched = 9;

// One pixel at (x, y) in viewport coordinates, in colour c, subject to clipping: a line
// from the point to itself, the pen left as it was.
inline void plot(vga::Raster& raster, int x, int y, int c) {
  const vga::Pen kept = raster.pen;
  raster.pen.colour = c;
  raster.pen.thickness = 1;
  raster.line(x, y, x, y);
  raster.pen = kept;
}

// The expected colour of the pixel at (x, y).
using Rule = std::function<int(int x, int y)>;

::testing::AssertionResult matches(const vga::Screen& screen, const Window& window,
                                   const Rule& rule);

// Draws the pixels of the window clipped to the screen, one hex digit each, '.' for 0.
std::string ascii(const vga::Screen& screen, const Window& window);

// Rules built from predicates: `colour` where the predicate holds, `untouched` elsewhere.
Rule paint(int colour, std::function<bool(int x, int y)> where);
inline Rule inside(int colour, const Window& box) {
  return paint(colour, [box](int x, int y) { return box.contains(x, y); });
}
// The same picture as another screen, shifted by (dx, dy): pixel (x, y) here is (x + dx,
// y + dy) there; where that falls off the other screen, the rule expects `untouched`.
Rule shifted(const vga::Screen& other, int dx, int dy);

// A screen and its raster, on the heap (a screen is 300 KB), in the default state.
struct Board {
  std::unique_ptr<vga::Screen> screen = std::make_unique<vga::Screen>();
  vga::Raster raster{*screen};

  Board() { screen->pixels.fill(untouched); }
  // The screen as drawn so far, the vertical lines the raster holds back written out.
  const vga::Screen& shown() const {
    raster.flush();
    return *screen;
  }
  bool set(int x, int y) const { return shown().at(x, y) != untouched; }
  Board& thick() {
    raster.pen.thickness = 3;
    return *this;
  }
  Board& viewport(int left, int top, int right, int bottom, bool clip = true) {
    raster.pen.viewport = {left, top, right, bottom, clip};
    return *this;
  }
};

// Prints a table case as its `name` field, so that test listings and failures name the case
// instead of dumping its bytes. Bring it into a test file's namespace with
// `using rastertest::PrintTo;` for the lookup to find it.
template <class Case>
requires requires(const Case& c) {
  std::string(c.name);
}
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Names table cases after their `name` field, for parameterised tests.
template <class Case>
std::string casename(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// A random source whose seed is printed with every failure of the test that made it.
class Seeded {
 public:
  Seeded();
  std::mt19937& engine() { return engine_; }
  int upto(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

 private:
  std::uint32_t seed_;
  std::mt19937 engine_;
  ::testing::ScopedTrace trace_;
};

}  // namespace rastertest
