#include "platform/vga/changes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vga {

namespace {

// Unchanged rows up to this many between two changed ones do not split a rectangle: one
// rectangle a little taller costs less than another request to the display.
constexpr int joinrows = 8;

}  // namespace

std::vector<Area> Changes::since(const std::uint8_t* picture, int width, int height) {
  const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (width != width_ || height != height_) {
    last_.assign(picture, picture + bytes);
    width_ = width;
    height_ = height;
    return {{0, 0, width, height}};
  }
  std::vector<Area> areas;
  int top = -1, bottom = -1, left = width, right = -1;  // the band being gathered
  auto endband = [&] {
    if (top >= 0) areas.push_back({left, top, right - left + 1, bottom - top + 1});
    top = -1;
    left = width;
    right = -1;
  };
  const auto rowbytes = static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* now = picture + y * rowbytes;
    std::uint8_t* before = last_.data() + y * rowbytes;
    if (std::memcmp(now, before, rowbytes) == 0) continue;
    int first = 0, last = width - 1;
    while (now[first] == before[first]) ++first;
    while (now[last] == before[last]) --last;
    std::memcpy(before + first, now + first, static_cast<std::size_t>(last - first + 1));
    if (top >= 0 && y - bottom > joinrows) endband();
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  endband();
  return areas;
}

}  // namespace vga
