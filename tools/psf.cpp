/*
 * Unpacks a whole font file into memory and splits it into a four-byte header, the glyph bitmaps
 * and the Unicode table after them. The table fills two views of one mapping: characters_ from
 * glyph to characters in file order, and index_ from character to glyph. An index from glyphfor is
 * therefore valid for glyph() and characters(). Bad input ends in an exception, not in a partly
 * filled font.
 */
#include "tools/psf.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace fontgen {

namespace {

constexpr std::uint8_t magic0 = 0x36, magic1 = 0x04;
constexpr std::uint8_t mode512 = 0x01, modetable = 0x02, modesequences = 0x04;
constexpr std::uint16_t endofglyph = 0xFFFF, startofsequence = 0xFFFE;

std::vector<std::uint8_t> readgzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error(path + ": cannot open");
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[16384];
  int count;
  // gzread passes data that is not gzip through unchanged, so an uncompressed font loads too.
  while ((count = gzread(file, buffer, sizeof buffer)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + count);
  const bool failed = count < 0;
  gzclose(file);
  if (failed) throw std::runtime_error(path + ": cannot decompress");
  return bytes;
}

std::string basename(const std::string& path) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is kept; "fonts/a.psf.gz" gives "a".
  std::string name = path.substr(path.find_last_of('/') + 1);
  return name.substr(0, name.find('.'));
}

}  // namespace

bool isempty(const Glyph& glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

PsfFont PsfFont::load(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readgzip(path);
  if (bytes.size() < 4 || bytes[0] != magic0 || bytes[1] != magic1)
    throw std::runtime_error(path + ": not a version 1 PC screen font");
  const std::uint8_t mode = bytes[2];
  if (!(mode & (modetable | modesequences)))
    throw std::runtime_error(path + ": the font has no Unicode table");

  PsfFont font;
  font.name_ = basename(path);
  font.height_ = bytes[3];
  const std::size_t count = mode & mode512 ? 512 : 256;
  // For example, 512 glyphs of 16 rows put the table at 4 + 8192 = 8196.
  const std::size_t tablestart = 4 + count * font.height_;
  if (font.height_ == 0 || bytes.size() < tablestart)
    throw std::runtime_error(path + ": the glyphs are cut short");
  for (std::size_t g = 0; g < count; ++g) {
    auto first = bytes.begin() + 4 + g * font.height_;
    font.glyphs_.emplace_back(first, first + font.height_);
  }

  // Per glyph: 16-bit little-endian characters up to 0xFFFF; after a 0xFFFE come sequences
  // of combining characters, which a single code page 437 character never needs.
  font.characters_.resize(count);
  std::size_t g = 0;
  bool insequence = false;
  // An odd last byte is ignored, as is anything after the last glyph's terminator.
  for (std::size_t at = tablestart; at + 1 < bytes.size() && g < count; at += 2) {
    const std::uint16_t value = bytes[at] | bytes[at + 1] << 8;
    if (value == endofglyph) {
      ++g;
      insequence = false;
    } else if (value == startofsequence) {
      insequence = true;
    } else if (!insequence) {
      font.characters_[g].push_back(value);
      // emplace keeps the first entry, so a character listed under several glyphs resolves to the
      // lowest-numbered one.
      font.index_.emplace(value, static_cast<int>(g));
    }
  }
  // Each glyph needs its terminator, even one that lists no characters.
  if (g < count) throw std::runtime_error(path + ": the Unicode table is cut short");
  return font;
}

std::optional<int> PsfFont::glyphfor(char32_t character) const {
  auto found = index_.find(character);
  if (found == index_.end()) return std::nullopt;
  return found->second;
}

}  // namespace fontgen
