/*
 * Compares a screen with a rule that gives the expected colour of a pixel, and draws both as text
 * when they differ. Rules come from `paint` and `shifted` or from a test's own lambda; `matches`
 * calls them for the on-screen pixels of its window and again for the failure picture, so a rule
 * must give the same answer each time. `Seeded` supplies random input along with a trace of its
 * seed, which can be fed back through RASTER_SEED to repeat a run.
 */
#include "tests/raster/pixels.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace rastertest {

namespace {

// One character per pixel; '?' marks a value no colour has (a rule's way to flag a pixel).
char digit(int colour) {
  if (colour < 0 || colour > 15) return '?';
  return colour == 0 ? '.' : "0123456789ABCDEF"[colour];
}

// Text that does not start with a number gives seed 0, as strtoul converts nothing.
std::uint32_t chooseseed() {
  if (const char* given = std::getenv("RASTER_SEED")) return std::strtoul(given, nullptr, 10);
  return std::random_device{}();
}

}  // namespace

std::string ascii(const vga::Screen& screen, const Window& window) {
  std::string out;
  for (int y = std::max(window.top, 0); y <= std::min(window.bottom, vga::screenheight - 1); ++y) {
    for (int x = std::max(window.left, 0); x <= std::min(window.right, vga::screenwidth - 1); ++x)
      out += digit(screen.at(x, y));
    out += '\n';
  }
  return out;
}

::testing::AssertionResult matches(const vga::Screen& screen, const Window& window,
                                   const Rule& rule) {
  // `wrong` goes up only on a mismatch, and the position is kept only when it was still 0, so it
  // stays at the first one in row order while the count runs on.
  int wrong = 0, firstx = 0, firsty = 0;
  for (int y = std::max(window.top, 0); y <= std::min(window.bottom, vga::screenheight - 1); ++y)
    for (int x = std::max(window.left, 0); x <= std::min(window.right, vga::screenwidth - 1); ++x)
      if (screen.at(x, y) != rule(x, y) && wrong++ == 0) {
        firstx = x;
        firsty = y;
      }
  if (wrong == 0) return ::testing::AssertionSuccess();

  // The neighbourhood of the first wrong pixel, expected on the left, actual on the right.
  Window near{std::max(firstx - 12, window.left), std::max(firsty - 6, window.top),
              std::min(firstx + 12, window.right), std::min(firsty + 6, window.bottom)};
  std::ostringstream why;
  why << wrong << " wrong pixel(s); the first at (" << firstx << ", " << firsty << ") is "
      << int{screen.at(firstx, firsty)} << ", expected " << rule(firstx, firsty) << ".\n"
      << "Expected | actual, from (" << near.left << ", " << near.top << "):\n";
  for (int y = std::max(near.top, 0); y <= std::min(near.bottom, vga::screenheight - 1); ++y) {
    std::string expected, actual;
    for (int x = std::max(near.left, 0); x <= std::min(near.right, vga::screenwidth - 1); ++x) {
      expected += digit(rule(x, y));
      actual += digit(screen.at(x, y));
    }
    why << expected << " | " << actual << (y == firsty ? "  <\n" : "\n");
  }
  return ::testing::AssertionFailure() << why.str();
}

Rule paint(int colour, std::function<bool(int x, int y)> where) {
  return
      [colour, where = std::move(where)](int x, int y) { return where(x, y) ? colour : untouched; };
}

Rule shifted(const vga::Screen& other, int dx, int dy) {
  // Holds a reference, not a copy: the screen must outlive the rule, and later drawing on it
  // changes what is expected.
  return [&other, dx, dy](int x, int y) {
    int ox = x + dx, oy = y + dy;
    bool onscreen = ox >= 0 && ox < vga::screenwidth && oy >= 0 && oy < vga::screenheight;
    return onscreen ? int{other.at(ox, oy)} : untouched;
  };
}

// Members are initialised in the order they are declared, so `seed_` is ready before the engine
// and the trace use it.
Seeded::Seeded()
    : seed_(chooseseed()),
      engine_(seed_),
      trace_(__FILE__, __LINE__, "random seed " + std::to_string(seed_) + " (RASTER_SEED)") {}

}  // namespace rastertest
