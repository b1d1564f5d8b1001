#include "platform/vga/textmode.h"

namespace vga {

namespace {

constexpr char linefeed = '\n', carriage_return = '\r', bell = '\a', backspace = '\b';

void scrollup(TextMode& text) {
  for (int row = 1; row < textrows; ++row)
    for (int column = 0; column < textcolumns; ++column)
      text.at(row - 1, column) = text.at(row, column);
  for (int column = 0; column < textcolumns; ++column)
    text.at(textrows - 1, column) = Cell{' ', text.attribute};
}

void nextrow(TextMode& text) {
  if (text.cursorrow == textrows - 1)
    scrollup(text);
  else
    ++text.cursorrow;
}

}  // namespace

void resettext(TextMode& text) {
  text = TextMode{};
}

// As the PC console writes: the cursor never rests past the last column; writing the last
// cell of a row moves it to the start of the next, scrolling when that was the bottom row.
// Of the other control bytes, the bell sounds (here: nothing happens) and backspace steps
// back one column within the row, erasing nothing; the rest show as their pictures.
void writetext(TextMode& text, const char* bytes) {
  for (; *bytes; ++bytes) {
    switch (*bytes) {
      case linefeed:
        nextrow(text);
        break;
      case carriage_return:
        text.cursorcolumn = 0;
        break;
      case bell:
        break;
      case backspace:
        if (text.cursorcolumn > 0) --text.cursorcolumn;
        break;
      default:
        text.at(text.cursorrow, text.cursorcolumn) =
            Cell{static_cast<std::uint8_t>(*bytes), text.attribute};
        if (++text.cursorcolumn == textcolumns) {
          text.cursorcolumn = 0;
          nextrow(text);
        }
    }
  }
}

}  // namespace vga
