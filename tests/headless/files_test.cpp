// Writing the screen files: PNGs decoded back with libpng, directories, and failures that
// must be reported.
#include "platform/headless/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/png.h"
#include "platform/vga/screen.h"
#include "tests/support/pngread.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::readpng;
using testsupport::TempDir;

void expectvgapalette(const testsupport::Decoded& png) {
  ASSERT_EQ(png.palette.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(png.palette[i].r, vga::palette[i].r);
    EXPECT_EQ(png.palette[i].g, vga::palette[i].g);
    EXPECT_EQ(png.palette[i].b, vga::palette[i].b);
  }
}

TEST(WritePng, AScreenComesBackPixelForPixelWithTheVgaPalette) {
  TempDir dir;
  auto screen = std::make_unique<vga::Screen>();
  // Lopsided, so that a swapped nibble, a flipped row or a shifted column shows.
  for (int y = 0; y < vga::screenheight; ++y) {
    for (int x = 0; x < vga::screenwidth; ++x) screen->at(x, y) = (x * 7 + y * 3 + x / 5) % 16;
  }
  screen->at(0, 0) = 15;
  screen->at(639, 479) = 1;
  headless::writepng(dir / "s.png", vga::screenwidth, vga::screenheight, screen->pixels.data());

  auto png = readpng(dir / "s.png");
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  EXPECT_TRUE(png.bitdepth == 4 || png.bitdepth == 8) << png.bitdepth;
  expectvgapalette(png);
  std::size_t wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) wrong += png.at(x, y) != screen->at(x, y);
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(png.at(0, 0), 15);
  EXPECT_EQ(png.at(639, 479), 1);
}

TEST(WritePng, AnOddWidthKeepsItsLastColumn) {
  TempDir dir;
  const std::vector<std::uint8_t> pixels{1, 2, 3, 4, 5, 15, 14, 13, 12, 11, 0, 9, 8, 7, 6};
  headless::writepng(dir / "odd.png", 5, 3, pixels.data());
  auto png = readpng(dir / "odd.png");
  ASSERT_EQ(png.error, "");
  ASSERT_EQ(png.width, 5);
  ASSERT_EQ(png.height, 3);
  EXPECT_EQ(png.pixels, pixels);
}

TEST(WritePng, OverwritesAnExistingFile) {
  TempDir dir;
  std::ofstream(dir / "old.png") << std::string(100000, 'x');
  const std::uint8_t pixels[] = {3, 12};
  headless::writepng(dir / "old.png", 2, 1, pixels);
  auto png = readpng(dir / "old.png");
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.pixels, (std::vector<std::uint8_t>{3, 12}));
}

TEST(WriteFiles, FailuresAreReportedWithThePath) {
  TempDir dir;
  std::ofstream(dir / "plain") << "a file, not a directory";
  const std::uint8_t pixels[640] = {};
  auto message = [](auto&& write) -> std::string {
    try {
      write();
    } catch (const headless::WriteError& error) {
      return error.what();
    }
    return "";
  };
  // A full disk shows only when the data is flushed.
  EXPECT_NE(message([&] { headless::writepng("/dev/full", 640, 1, pixels); }).find("/dev/full"),
            std::string::npos);
  EXPECT_NE(message([] { headless::writefile("/dev/full", "text"); }).find("/dev/full"),
            std::string::npos);
  auto missing = dir / "missing" / "0000.png";
  EXPECT_NE(message([&] { headless::writepng(missing, 640, 1, pixels); }).find(missing.string()),
            std::string::npos);
  auto under = dir / "plain" / "sub";
  EXPECT_NE(message([&] { headless::makedirectory(under); }).find(under.string()),
            std::string::npos);
  EXPECT_NE(message([&] { headless::makedirectory(dir / "plain"); }).find("plain"),
            std::string::npos);
}

TEST(MakeDirectory, CreatesParentsAndAcceptsAnExistingOne) {
  TempDir dir;
  headless::makedirectory(dir / "a/b/c");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_NO_THROW(headless::makedirectory(dir / "a/b/c"));
  headless::writefile(dir / "a/b/c/f.txt", "two\nlines\n");
  EXPECT_EQ(testsupport::readfile(dir / "a/b/c/f.txt"), "two\nlines\n");
}

}  // namespace
