// A console font in the PC Screen Font format, version 1 (gzip-compressed as Debian ships
// it): 256 or 512 glyphs 8 pixels wide, and the Unicode characters each glyph stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fontgen {

// One byte per row, the leftmost pixel in the top bit.
using Glyph = std::vector<std::uint8_t>;

bool isempty(const Glyph& glyph);

class PsfFont {
 public:
  // Reads the font; throws std::runtime_error with the file's name when it cannot.
  static PsfFont load(const std::string& path);

  const std::string& name() const { return name_; }  // the file name without its suffixes
  int height() const { return height_; }

  // The glyph the font shows for a character, if its Unicode table lists it.
  std::optional<int> glyphfor(char32_t character) const;
  const Glyph& glyph(int index) const { return glyphs_[index]; }
  // The characters the table lists for a glyph, in the table's order.
  const std::vector<char32_t>& characters(int index) const { return characters_[index]; }

 private:
  std::string name_;
  int height_ = 0;
  std::vector<Glyph> glyphs_;
  std::vector<std::vector<char32_t>> characters_;
  std::unordered_map<char32_t, int> index_;
};

}  // namespace fontgen
