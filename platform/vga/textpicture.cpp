/*
 * Draws the text cells as colour numbers for a given moment and works out when that picture next
 * blinks. Both derive the frame from the milliseconds by the same rounded-down division, so a
 * redraw at the returned time finds the new phase. The cursor comes after the cells, as its two
 * rows replace glyph pixels.
 */
#include "platform/vga/textpicture.h"

#include "platform/vga/fonts.h"

namespace vga {

namespace {

// The VGA refreshes the text mode 70 times a second; it blinks the cursor every 16 frames
// and the characters with attribute bit 7 every 32.
constexpr std::uint64_t frames_per_second = 70;
constexpr std::uint64_t cursor_frames = 16, blink_frames = 32;
constexpr int cellwidth = 8, cellheight = 16;
constexpr int cursor_first_row = 14, cursor_last_row = 15;

// On for the first `frames` frames from time 0, then off for as many: 300 ms is frame 21, and 21 /
// 16 = 1 is odd, so the cursor is off.
bool onphase(std::uint32_t millis, std::uint64_t frames) {
  const std::uint64_t frame = std::uint64_t{millis} * frames_per_second / 1000;
  return frame / frames % 2 == 0;
}

}  // namespace

std::uint32_t nextblink(std::uint32_t millis) {
  const std::uint64_t phase = std::uint64_t{millis} * frames_per_second / 1000 / cursor_frames;
  // The first whole millisecond whose frame lies in the next phase.
  const std::uint64_t frame = (phase + 1) * cursor_frames;
  // Rounded up: from 0 ms the next phase starts at frame 16, or 228.6 ms, and 228 would still give
  // frame 15, so the result is 229.
  return static_cast<std::uint32_t>((frame * 1000 + frames_per_second - 1) / frames_per_second);
}

void rendertext(const TextMode& text, std::uint32_t millis, TextPicture& picture) {
  const bool blinkon = onphase(millis, blink_frames);
  for (int row = 0; row < textrows; ++row) {
    for (int column = 0; column < textcolumns; ++column) {
      const Cell& cell = text.at(row, column);
      const std::uint8_t foreground = cell.attribute & 0x0F;
      // Bit 7 means blinking, which leaves three bits for the background: colours 0-7.
      const std::uint8_t background = cell.attribute >> 4 & 0x07;
      const bool shown = !(cell.attribute & 0x80) || blinkon;
      const auto& glyph = font8x16[cell.character];
      for (int y = 0; y < cellheight; ++y) {
        std::uint8_t* line = &picture[(row * cellheight + y) * textpixelwidth + column * cellwidth];
        for (int x = 0; x < cellwidth; ++x)
          line[x] = shown && (glyph[y] & (0x80 >> x)) ? foreground : background;
      }
    }
  }

  const bool cursor_visible = text.cursorrow >= 0 && text.cursorrow < textrows &&
                              text.cursorcolumn >= 0 && text.cursorcolumn < textcolumns;
  if (!cursor_visible || !onphase(millis, cursor_frames)) return;
  const std::uint8_t colour = text.at(text.cursorrow, text.cursorcolumn).attribute & 0x0F;
  for (int y = cursor_first_row; y <= cursor_last_row; ++y) {
    std::uint8_t* line = &picture[(text.cursorrow * cellheight + y) * textpixelwidth +
                                  text.cursorcolumn * cellwidth];
    for (int x = 0; x < cellwidth; ++x) line[x] = colour;
  }
}

}  // namespace vga
