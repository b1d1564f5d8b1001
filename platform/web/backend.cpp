#include "platform/web/backend.h"

#include <algorithm>
#include <string>

#include "platform/text/cp437.h"
#include "platform/text/utf8.h"
#include "platform/web/domkeys.h"
#include "platform/web/patternstate.h"

namespace web {

pc::Keystroke Backend::waitkey(const pc::Display& display) {
  drain();
  if (queue_.empty()) {
    show(display);
    // The picture first: the page's words for it are found and said in the next task.
    page::yield();
    tell(display);
  }
  while (queue_.empty()) {
    int timeout = -1;  // the graphics screen never changes while the program waits
    if (!display.graphics && !page::steadycursor()) {
      const std::uint32_t now = page::millis();
      timeout = static_cast<int>(vga::nextblink(now) - now);
    }
    const std::optional<DomKey> key = page::waitkey(timeout);
    if (key) {
      take(*key);
      drain();
    } else {
      show(display);  // the cursor blinks
    }
  }
  const pc::Keystroke key = queue_.front();
  queue_.pop_front();
  page::tookkey();
  return key;
}

void Backend::take(const DomKey& key) {
  if (const std::optional<pc::Keystroke> stroke = keystroke(key)) queue_.push_back(*stroke);
}

void Backend::drain() {
  while (const std::optional<DomKey> key = page::takekey()) take(*key);
}

// Only what changed since the last picture is turned into the canvas's bytes and put on it:
// after a move, the overlays' old and new places.
void Backend::show(const pc::Display& display) {
  const std::uint8_t* picture = display.screen->pixels.data();
  if (!display.graphics) {
    // At time 0 the cursor is on: a steady cursor shows that phase.
    vga::rendertext(*display.text, page::steadycursor() ? 0 : page::millis(), text_);
    constexpr int band = (vga::screenheight - vga::textpixelheight) / 2;
    std::copy(text_.begin(), text_.end(), textframe_.begin() + band * vga::screenwidth);
    picture = textframe_.data();
  }
  const std::vector<vga::Area> areas = changes_.since(picture, vga::screenwidth, vga::screenheight);
  constexpr int pitch = vga::screenwidth * 4;
  for (const vga::Area& a : areas) {
    const std::size_t at =
        static_cast<std::size_t>(a.y) * vga::screenwidth + static_cast<std::size_t>(a.x);
    scaler_.draw(picture, vga::screenwidth, a, 1, rgba_.data() + 4 * at, pitch);
  }
  page::present(rgba_.data(), areas);
}

void Backend::tell(const pc::Display& display) {
  if (!display.graphics) {
    page::shown(false, 0, 0);
    return;
  }
  const PatternState state = readpattern(*display.screen);
  using Grid = PatternState::Grid;
  const int spacing = state.grid == Grid::spaced  ? state.spacing
                      : state.grid == Grid::edges ? 0
                                                  : -1;
  page::shown(true, state.colour, spacing);
}

// The program writes code page 437; the page shows Unicode.
void Backend::output(std::string_view text) {
  std::string utf8;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    utf8 += byte < 0x80 ? std::string(1, c) : text::utf8(text::cp437[byte]);
  }
  page::output(utf8);
}

}  // namespace web
