// Colour numbers into 32-bit pixels of whatever layout a display uses, each colour number
// a square of scale x scale pixels: the one conversion every way of presenting goes
// through (a desktop window's own surface or a renderer's texture, a console's frame
// buffer).
#pragma once

#include <array>
#include <cstdint>

namespace vga {

// A rectangle of a picture or of a window, in whole pixels.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Area&) const = default;
};

class Scaler {
 public:
  // The ways of drawing: the plain one works on every processor, the vector ones where the
  // processor has their instructions (looked up when the program runs: the bootable image
  // runs on any x86-64). Every way gives the same pixels.
  enum class Way { plain, ssse3, avx2 };

  // Whether this processor (and this build) can draw `way`.
  static bool available(Way way);
  // The fastest way available, the one draw() takes.
  static Way fastest();

  // How the vector ways write: into the cache, for pixels this process reads again or
  // another soon takes from it, or streamed past it to memory (non-temporal stores), for
  // megabytes that another process (an X server) reads later: they then take no reads of
  // their old contents and push nothing else out of the cache.
  enum class Stores { cached, streamed };

  // `colours` holds the 32-bit pixel of each of the 16 colour numbers.
  explicit Scaler(const std::array<std::uint32_t, 16>& colours, Stores stores = Stores::cached);

  // Draws `part` of `picture` (colour numbers, `width` a row, no gaps) scaled by `scale`:
  // the part's top-left pixel becomes the square whose top-left pixel is at `out`, the
  // rows of `out` lying `pitchbytes` apart. Only the low four bits of a colour number count.
  void draw(const std::uint8_t* picture, int width, const Area& part, int scale, unsigned char* out,
            int pitchbytes) const {
    draw(picture, width, part, scale, out, pitchbytes, way_);
  }

  // The same, the way given (one that is available).
  void draw(const std::uint8_t* picture, int width, const Area& part, int scale, unsigned char* out,
            int pitchbytes, Way way) const;

  // Each of the 16 pixels' four bytes in memory order, byte b of colour i at bytes[b][i]:
  // the tables a byte shuffle looks the colours up in.
  struct ByteTables {
    alignas(16) std::uint8_t bytes[4][16];
  };

 private:
  void row(const std::uint8_t* colours, int count, int scale, std::uint32_t* out) const;

  std::array<std::uint32_t, 16> single_;
  // Two neighbouring pixels at once, indexed by both colour numbers (the first in the low
  // four bits): without a byte shuffle a lookup does not vectorise, so halving the lookups
  // and stores is what makes the plain way fast at scale 1. 2 KB, at home in the first-level
  // cache.
  std::array<std::uint64_t, 256> pairs_;
  ByteTables tables_;
  Way way_;
  Stores stores_;
};

}  // namespace vga
