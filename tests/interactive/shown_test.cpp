#include "platform/interactive/shown.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The graphics screen is shown as it is, where it was placed; the text mode is drawn into
// the given picture, at the graphics screen's scale, in the middle of its place.
TEST(Shown, GraphicsAsPlacedTextInTheMiddleAtItsScale) {
  auto screen = std::make_unique<vga::Screen>();
  vga::TextMode text;
  vga::resettext(text);
  vga::writetext(text, "A");
  auto rendered = std::make_unique<vga::TextPicture>();
  const interactive::Placement place{80, 60, 1280, 960, 2};

  const interactive::Shown graphics =
      interactive::shown(true, *screen, nullptr, 0, *rendered, place);
  EXPECT_EQ(graphics.picture, screen->pixels.data());
  EXPECT_EQ(graphics.width, 640);
  EXPECT_EQ(graphics.height, 480);
  EXPECT_EQ(graphics.place.y, 60);
  EXPECT_FALSE(graphics.text);

  const interactive::Shown page = interactive::shown(false, *screen, &text, 0, *rendered, place);
  EXPECT_EQ(page.picture, rendered->data());
  EXPECT_EQ(page.width, 640);
  EXPECT_EQ(page.height, 400);
  EXPECT_EQ(page.place.scale, 2);
  EXPECT_EQ(page.place.x, 80);
  EXPECT_EQ(page.place.y, 60 + 40 * 2);
  EXPECT_TRUE(page.text);
  vga::TextPicture expected{};
  vga::rendertext(text, 0, expected);
  EXPECT_EQ(*rendered, expected);
}

}  // namespace
