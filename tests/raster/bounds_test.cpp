// Nothing, whatever its arguments or state, writes outside the screen or leaves a pixel that
// is not a colour number: every primitive runs on a screen fenced by guard bytes.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "tests/raster/pixels.h"

namespace {

using namespace rastertest;
using rastertest::PrintTo;

constexpr std::uint8_t fence = 0x5A;

struct Fenced {
  std::array<std::uint8_t, 8192> before;
  vga::Screen screen;
  std::array<std::uint8_t, 8192> after;
};

constexpr std::array xs{INT_MIN, INT_MIN + 1, -1000, -1, 0, 639, 640, 5000, INT_MAX - 1, INT_MAX};
constexpr std::array ys{INT_MIN, -1, 0, 1, 479, 480, INT_MAX};

// Viewports the machine would refuse as well as the ones it accepts: the raster trusts none.
struct ViewportCase {
  const char* name;
  vga::Viewport viewport;
};
const std::vector<ViewportCase> viewports{
    {"WholeScreen", {}},
    {"CornerUnclipped", {600, 440, 639, 479, false}},
    {"LargerThanTheScreen", {-100, -100, 1000, 1000, true}},
    {"OffTheScreen", {700, 500, 800, 600, true}},
    {"Inverted", {300, 200, 100, 50, true}},
    {"AllAtIntMax", {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false}},
    {"IntMinToIntMax", {INT_MIN, INT_MIN, INT_MAX, INT_MAX, false}}};

class Bounds : public ::testing::TestWithParam<ViewportCase> {
 protected:
  std::unique_ptr<Fenced> fenced = std::make_unique<Fenced>();
  vga::Raster raster{fenced->screen};

  void SetUp() override {
    fenced->before.fill(fence);
    fenced->after.fill(fence);
    raster.pen.viewport = GetParam().viewport;
    raster.pen.colour = 0xFF;  // anything the state may hold still lands as 0..15
    raster.pen.fillcolour = 0xFE;
  }

  // Runs the drawing with thin and with thick lines, then checks the fences and pixels.
  template <class Draw>
  void fenced_run(Draw draw) {
    for (int thickness : {1, 3}) {
      raster.pen.thickness = thickness;
      draw();
    }
    raster.flush();
    auto intact = [](const auto& guard) {
      return std::all_of(guard.begin(), guard.end(), [](std::uint8_t b) { return b == fence; });
    };
    EXPECT_TRUE(intact(fenced->before)) << "written before the screen";
    EXPECT_TRUE(intact(fenced->after)) << "written after the screen";
    EXPECT_TRUE(std::all_of(fenced->screen.pixels.begin(), fenced->screen.pixels.end(),
                            [](std::uint8_t p) { return p <= 15; }));
  }
};

TEST_P(Bounds, Lines) {
  fenced_run([&] {
    for (int x1 : xs)
      for (int y1 : ys)
        for (int x2 : xs)
          for (int y2 : ys) raster.line(x1, y1, x2, y2);
  });
}

TEST_P(Bounds, BarsAndRectangles) {
  fenced_run([&] {
    for (int x1 : xs)
      for (int y1 : ys)
        for (int x2 : xs)
          for (int y2 : ys) {
            raster.bar(x1, y1, x2, y2);
            raster.rectangle(x1, y1, x2, y2);
          }
  });
}

TEST_P(Bounds, CirclesAndPixels) {
  fenced_run([&] {
    for (int x : xs)
      for (int y : ys) {
        for (int r : {0, 1, 2, 700, INT_MAX / 2, INT_MAX - 1, INT_MAX}) raster.circle(x, y, r);
        plot(raster, x, y, 0x3F);
      }
  });
}

TEST_P(Bounds, ImagesAndClears) {
  std::vector<std::uint8_t> image(vga::Raster::imagesize(0, 0, 39, 29), 0xFF);
  image[0] = 39;
  image[2] = 29;
  image[1] = image[3] = 0;
  fenced_run([&] {
    for (int x : xs)
      for (int y : ys) {
        raster.putimage(x, y, image.data());
        int x2 = x > 0 ? x - 2 : x + 2, y2 = y > 0 ? y - 3 : y + 3;
        std::vector<std::uint8_t> copy(vga::Raster::imagesize(x, y, x2, y2));
        raster.getimage(x, y, x2, y2, copy.data());
      }
    raster.clearviewport();
  });
}

INSTANTIATE_TEST_SUITE_P(Raster, Bounds, ::testing::ValuesIn(viewports), casename<ViewportCase>);

}  // namespace
