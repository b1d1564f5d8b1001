// The graphics library's settings as the machine keeps them: what it accepts, what it
// refuses with grError, and what a refused call leaves alone.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/headless/backend.h"
#include "platform/pc/machine.h"
#include "platform/pc/run.h"

namespace {

std::vector<int> results;  // graphresult after each call of the program under test
vga::Pen pen;              // the pen when the program ended
int drawn = 0;             // how many pixels its last drawing set

void entergraphics() {
  int driver = VGA, mode = VGAHI;
  registerbgidriver(EGAVGA_driver);
  initgraph(&driver, &mode, "");
}

void backgrounds() {
  entergraphics();
  for (int colour : {0, 4, 15, 0}) {
    setbkcolor(colour);
    results.push_back(graphresult());
  }
  cleardevice();
}

void linestyles() {
  entergraphics();
  setlinestyle(SOLID_LINE, 0x00FF, THICK_WIDTH);
  results.push_back(graphresult());
  setlinestyle(1, 0xFFFF, NORM_WIDTH);  // dotted: not drawn
  results.push_back(graphresult());
  setlinestyle(SOLID_LINE, 0xFFFF, 2);
  results.push_back(graphresult());
  pen = pc::current().raster.pen;
  line(0, 10, 639, 10);
  for (auto pixel : pc::current().raster.screen().pixels) drawn += pixel == 15;
}

std::vector<int> ran(void (*program)()) {
  results.clear();
  drawn = 0;
  headless::Backend backend({});
  headless::run(backend, program);
  return results;
}

TEST(Library, OnlyABlackBackgroundCanBeChosen) {
  EXPECT_EQ(ran(backgrounds), (std::vector<int>{grOk, grError, grError, grOk}));
}

TEST(Library, SolidLinesOfEitherWidthWhateverThePatternOthersRefused) {
  EXPECT_EQ(ran(linestyles), (std::vector<int>{grOk, grError, grError}));
  EXPECT_EQ(pen.thickness, THICK_WIDTH);  // the refused calls left the pen as it was
  EXPECT_EQ(drawn, 3 * 640);              // three whole rows: the pattern did not cut the line
}

}  // namespace
