// The pictures in the README and the icon of the desktop entry show what brellix-replay
// shows now for the keys listed in desktop/pictures.txt (made by desktop/make-pictures), and
// the scalable icon shows the same as the largest.
// Compared pixel by pixel as colours, so that how a PNG file is packed does not matter; a
// picture that differs is saved beside the test for a look.
#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/docs/documents.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The square's x, y and size mean something only when crop is set; keys goes to brellix-replay as
// one argument.
struct Picture {
  std::string path;
  bool crop = false;
  int x = 0, y = 0, size = 0;
  std::string keys;
};

// Parses lines of the form "path [crop x y size]: keys". For example, "a.png crop 10 20 64: R b"
// gives the path a.png, a 64-pixel square at (10, 20) and the keys " R b", leading space included.
// The tests are generated from this list, so it is read before any test body runs.
std::vector<Picture> manifest() {
  std::vector<Picture> pictures;
  std::istringstream in(docs::readsource("desktop/pictures.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with("#")) continue;
    const std::size_t colon = line.find(':');
    Picture p;
    std::istringstream target(line.substr(0, colon));
    std::string word;
    // Words are split at white space and the target ends at the first colon, so a path can hold
    // neither.
    target >> p.path >> word;
    if (word == "crop") {
      p.crop = true;
      target >> p.x >> p.y >> p.size;
    }
    p.keys = line.substr(colon + 1);
    pictures.push_back(p);
  }
  return pictures;
}

struct Rgb {
  int width = 0, height = 0;
  std::vector<png_byte> pixels;  // three bytes per pixel, row by row
  std::string error;
};

// Failures come back in the error field, not as exceptions, so callers check it before they trust
// the size or the pixels.
Rgb readrgb(const fs::path& path) {
  Rgb picture;
  png_image image{};
  // libpng's simplified interface needs a zeroed structure with its version set, or the read is
  // refused.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    picture.error = image.message;
    return picture;
  }
  // This must stand between the two read calls: the first fills in the file's own format, the
  // second converts to the one set here. PNG_IMAGE_SIZE depends on it too: 640 x 480 in RGB takes
  // 921600 bytes.
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    picture.error = image.message;
  }
  png_image_free(&image);
  return picture;
}

Rgb cut(const Rgb& from, int x, int y, int size) {
  Rgb square{size, size, {}, from.error};
  // The far edges are exclusive: on a screen 640 wide, a square of 64 fits at x = 576 but not at
  // 577. Checking first keeps the iterators below inside the pixels.
  if (x + size > from.width || y + size > from.height) {
    square.error = "the square falls outside the screen";
    return square;
  }
  for (int row = y; row < y + size; ++row) {
    // With a width of 640, row 2 and x 10 start at byte 3 * (2 * 640 + 10) = 3870.
    const auto start =
        from.pixels.begin() + 3 * (static_cast<std::ptrdiff_t>(row) * from.width + x);
    square.pixels.insert(square.pixels.end(), start, start + 3 * size);
  }
  return square;
}

// GoogleTest finds this by argument-dependent lookup and prints the path in place of the raw bytes
// of the structure.
void PrintTo(const Picture& picture, std::ostream* os) {
  *os << picture.path;
}

class Pictures : public ::testing::TestWithParam<Picture> {};

TEST_P(Pictures, ShowWhatBrellixReplayShowsNow) {
  const Picture& p = GetParam();
  const testsupport::TempDir out;
  const testsupport::Ran ran = testsupport::capture(
      {BRELLIX_REPLAY, "--keys", p.keys, "--screens", "last", "--out", out.path().string()}, 60s);
  ASSERT_TRUE(ran.status == 0 || ran.status == 3) << ran.err;
  fs::path screen;
  // Directory order is unspecified, so the choice is definite only while the run leaves a single
  // .png here.
  for (const auto& file : fs::directory_iterator(out.path())) {
    if (file.path().extension() == ".png") screen = file.path();
  }
  ASSERT_FALSE(screen.empty()) << "brellix-replay wrote no picture for '" << p.keys << "'";
  Rgb fresh = readrgb(screen);
  if (p.crop) fresh = cut(fresh, p.x, p.y, p.size);
  // Checked after the cut, so that one assertion covers both an unreadable screen and a square
  // outside it.
  ASSERT_EQ(fresh.error, "");
  const Rgb committed = readrgb(fs::path(BRELLIX_SOURCE_DIR) / p.path);
  ASSERT_EQ(committed.error, "") << p.path;

  // The sizes are compared as well, since 2 x 8 and 4 x 4 pictures have equally many bytes.
  const bool same = fresh.width == committed.width && fresh.height == committed.height &&
                    fresh.pixels == committed.pixels;
  if (!same) {
    const fs::path saved = fs::current_path() / ("now-" + fs::path(p.path).filename().string());
    // The whole screen is saved, even when only a square of it was compared. Without
    // overwrite_existing, a file left by an earlier run would make the copy throw.
    fs::copy_file(screen, saved, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << p.path << " is not what brellix-replay shows now for '" << p.keys
                  << "' (saved as " << saved << "): run desktop/make-pictures";
  }
}

// The scalable icon's rectangles, each pixel a unit square: painted in order on a square of
// its size, RGB bytes row by row.
Rgb paintsvg(const std::string& svg) {
  Rgb picture;
  std::smatch size;
  // The raw string needs its own delimiter because the pattern contains a parenthesis followed by
  // a quote, which would end a plain one.
  if (!std::regex_search(svg, size, std::regex(R"re(<svg [^>]*viewBox="0 0 (\d+) (\d+)")re"))) {
    picture.error = "no viewBox";
    return picture;
  }
  picture.width = std::stoi(size[1]);
  picture.height = std::stoi(size[2]);
  // Whatever no rectangle covers stays black.
  picture.pixels.assign(3 * picture.width * picture.height, 0);
  const std::regex rect(R"re(<rect ([^>]*)/>)re"), attribute(R"re((\w+)="([^"]*)")re");
  for (std::sregex_iterator r(svg.begin(), svg.end(), rect), end; r != end; ++r) {
    // A named copy, because the attribute iterator keeps referring to the string it walks.
    const std::string attributes = (*r)[1];
    int x = 0, y = 0, width = 0, height = 0;
    unsigned fill = 0;
    for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a) {
      const std::string name = (*a)[1], value = (*a)[2];
      if (name == "x") x = std::stoi(value);
      if (name == "y") y = std::stoi(value);
      if (name == "width") width = std::stoi(value);
      if (name == "height") height = std::stoi(value);
      // Takes the form "#AA5500": the first character is dropped and the rest read as hexadecimal,
      // giving bytes 170, 85 and 0 below.
      if (name == "fill") fill = static_cast<unsigned>(std::stoul(value.substr(1), nullptr, 16));
    }
    // Must come before the painting, which indexes the buffer without a check of its own.
    if (x < 0 || y < 0 || x + width > picture.width || y + height > picture.height) {
      picture.error = "a rectangle outside the picture: " + attributes;
      return picture;
    }
    for (int row = y; row < y + height; ++row) {
      for (int column = x; column < x + width; ++column) {
        png_byte* pixel = &picture.pixels[3 * (row * picture.width + column)];
        pixel[0] = static_cast<png_byte>(fill >> 16);
        pixel[1] = static_cast<png_byte>(fill >> 8);
        pixel[2] = static_cast<png_byte>(fill);
      }
    }
  }
  return picture;
}

// The scalable icon is the largest one, pixel for pixel: the same screen of brellix-replay's.
TEST(ScalableIcon, IsTheLargestIconAsSquares) {
  const Rgb painted = paintsvg(docs::readsource("desktop/icons/brellix.svg"));
  ASSERT_EQ(painted.error, "");
  const Rgb largest = readrgb(fs::path(BRELLIX_SOURCE_DIR) / "desktop/icons/brellix-256.png");
  ASSERT_EQ(largest.error, "");
  EXPECT_EQ(painted.width, largest.width);
  EXPECT_EQ(painted.height, largest.height);
  EXPECT_TRUE(painted.pixels == largest.pixels) << "run desktop/make-pictures";
}

// Test names may hold only letters, digits and underscores, so brellix-256.png becomes
// brellix_256. They must also be unique, so two listed files cannot share a stem.
INSTANTIATE_TEST_SUITE_P(Listed, Pictures, ::testing::ValuesIn(manifest()), [](const auto& info) {
  std::string name = fs::path(info.param.path).stem().string();
  for (char& c : name) {
    // The cast matters because isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

}  // namespace
