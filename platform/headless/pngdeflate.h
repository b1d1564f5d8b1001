// The compressed data of a PNG file: a zlib stream made for the pictures this program
// writes. Their rows mostly repeat a row just above (one, two or four up) or run in one
// colour, so matches are looked for there first, and only where those are short by a small
// hash of the next bytes; the whole picture is one block whose Huffman codes are fitted to
// its symbols.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace headless {

// A compressor that keeps its working memory from one picture to the next: a screen after
// another then costs no new pages (taking them afresh cost more than the matching).
class Deflater {
 public:
  // Appends to `out` a zlib stream (RFC 1950 around RFC 1951) that inflates to the `size`
  // bytes at `data`, which are PNG scanlines of `row` bytes each, filter byte included.
  void zlib_stream(const std::uint8_t* data, std::size_t size, std::size_t row,
                   std::vector<std::uint8_t>& out);

 private:
  std::vector<std::uint32_t> head_, chain_, symbols_;
};

// The same, once.
std::vector<std::uint8_t> zlib_stream(const std::uint8_t* data, std::size_t size, std::size_t row);

}  // namespace headless
