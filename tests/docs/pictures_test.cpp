// The pictures in the README and the icon of the desktop entry show what brellix-replay
// shows now for the keys listed in desktop/pictures.txt (made by desktop/make-pictures).
// Compared pixel by pixel as colours, so that how a PNG file is packed does not matter; a
// picture that differs is saved beside the test for a look.
#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <filesystem>
#include <sstream>

#include "tests/docs/documents.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Picture {
  std::string path;
  bool crop = false;
  int x = 0, y = 0, size = 0;
  std::string keys;
};

std::vector<Picture> manifest() {
  std::vector<Picture> pictures;
  std::istringstream in(docs::readsource("desktop/pictures.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with("#")) continue;
    const std::size_t colon = line.find(':');
    Picture p;
    std::istringstream target(line.substr(0, colon));
    std::string word;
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

Rgb readrgb(const fs::path& path) {
  Rgb picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    picture.error = image.message;
    return picture;
  }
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
  if (x + size > from.width || y + size > from.height) {
    square.error = "the square falls outside the screen";
    return square;
  }
  for (int row = y; row < y + size; ++row) {
    const auto start =
        from.pixels.begin() + 3 * (static_cast<std::ptrdiff_t>(row) * from.width + x);
    square.pixels.insert(square.pixels.end(), start, start + 3 * size);
  }
  return square;
}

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
  for (const auto& file : fs::directory_iterator(out.path())) {
    if (file.path().extension() == ".png") screen = file.path();
  }
  ASSERT_FALSE(screen.empty()) << "brellix-replay wrote no picture for '" << p.keys << "'";
  Rgb fresh = readrgb(screen);
  if (p.crop) fresh = cut(fresh, p.x, p.y, p.size);
  ASSERT_EQ(fresh.error, "");
  const Rgb committed = readrgb(fs::path(BRELLIX_SOURCE_DIR) / p.path);
  ASSERT_EQ(committed.error, "") << p.path;

  const bool same = fresh.width == committed.width && fresh.height == committed.height &&
                    fresh.pixels == committed.pixels;
  if (!same) {
    const fs::path saved = fs::current_path() / ("now-" + fs::path(p.path).filename().string());
    fs::copy_file(screen, saved, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << p.path << " is not what brellix-replay shows now for '" << p.keys
                  << "' (saved as " << saved << "): run desktop/make-pictures";
  }
}

INSTANTIATE_TEST_SUITE_P(Listed, Pictures, ::testing::ValuesIn(manifest()), [](const auto& info) {
  std::string name = fs::path(info.param.path).stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

}  // namespace
