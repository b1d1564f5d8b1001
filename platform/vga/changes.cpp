#include "platform/vga/changes.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace vga {

namespace {

// Unchanged rows up to this many between two changed ones do not split a rectangle: one
// rectangle a little taller costs less than another request to the display.
constexpr int joinrows = 8;

using Word = std::uint64_t;

// Where in memory the first byte that differs between two words lies, counted in bytes.
int first_byte(Word a, Word b) {
  const Word differ = a ^ b;
  return (std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                     : std::countl_zero(differ)) /
         8;
}

// The same for the last byte that differs.
int last_byte(Word a, Word b) {
  const Word differ = a ^ b;
  return static_cast<int>(sizeof(Word)) - 1 -
         (std::endian::native == std::endian::little ? std::countl_zero(differ)
                                                     : std::countr_zero(differ)) /
             8;
}

Word word_at(const std::uint8_t* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The first place at which `now` and `before` differ, a word at a time; they do differ.
int first_difference(const std::uint8_t* now, const std::uint8_t* before, int count) {
  constexpr int step = sizeof(Word);
  int x = 0;
  for (; x + step <= count; x += step) {
    const Word a = word_at(now + x), b = word_at(before + x);
    if (a != b) return x + first_byte(a, b);
  }
  while (now[x] == before[x]) ++x;
  return x;
}

// The last place at which they differ, from the end a word at a time; they do differ.
int last_difference(const std::uint8_t* now, const std::uint8_t* before, int count) {
  constexpr int step = sizeof(Word);
  int x = count;
  for (; x - step >= 0; x -= step) {
    const Word a = word_at(now + x - step), b = word_at(before + x - step);
    if (a != b) return x - step + last_byte(a, b);
  }
  --x;
  while (now[x] == before[x]) --x;
  return x;
}

}  // namespace

std::vector<Area> Changes::since(const std::uint8_t* picture, int width, int height) {
  if (!kept_at(width, height)) {
    keep(picture, width, height);
    return {{0, 0, width, height}};
  }
  return since(picture, width, height, 0, height);
}

void Changes::keep(const std::uint8_t* picture, int width, int height) {
  last_.assign(picture,
               picture + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  width_ = width;
  height_ = height;
}

std::vector<Area> Changes::since(const std::uint8_t* picture, int width, int height, int top,
                                 int rows) {
  const int end = std::min(top + rows, height);
  top = std::max(top, 0);
  if (top >= end) return {};
  if (!kept_at(width, height)) return {{0, top, width, end - top}};
  std::vector<Area> areas;
  int first_row = -1, last_row = -1, left = width, right = -1;  // the band being gathered
  auto endband = [&] {
    if (first_row >= 0)
      areas.push_back({left, first_row, right - left + 1, last_row - first_row + 1});
    first_row = -1;
    left = width;
    right = -1;
  };
  const auto rowbytes = static_cast<std::size_t>(width);
  for (int y = top; y < end; ++y) {
    const std::uint8_t* now = picture + y * rowbytes;
    std::uint8_t* before = last_.data() + y * rowbytes;
    if (std::memcmp(now, before, rowbytes) == 0) continue;
    const int first = first_difference(now, before, width);
    const int last = last_difference(now, before, width);
    std::memcpy(before + first, now + first, static_cast<std::size_t>(last - first + 1));
    if (first_row >= 0 && y - last_row > joinrows) endband();
    if (first_row < 0) first_row = y;
    last_row = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  endband();
  return areas;
}

}  // namespace vga
