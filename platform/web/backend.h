// The browser back-end: the emulated VGA on a page's canvas, the PC keyboard from the page's
// key events. The program's blocking key read suspends the WebAssembly (Asyncify) until the
// page's key handler resumes it: nothing runs while it waits, but for one timer per cursor
// blink on the text page. The picture is put on the canvas once, at the wait, and only when
// no key is already queued.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "platform/pc/backend.h"
#include "platform/vga/changes.h"
#include "platform/vga/scaler.h"
#include "platform/vga/screen.h"
#include "platform/vga/textpicture.h"
#include "platform/web/page.h"
#include "platform/web/rgba.h"

namespace web {

class Backend final : public pc::Backend {
 public:
  pc::Adapter adapter() override { return pc::Adapter::vga; }
  std::optional<std::string> opengraphics() override { return std::nullopt; }
  // The canvas stays: the text mode shows in the same place.
  void closegraphics() override {}
  pc::Keystroke waitkey(const pc::Display& display) override;
  void output(std::string_view text) override;

 private:
  void take(const DomKey& key);
  void drain();
  void show(const pc::Display& display);
  // Tells the page what the screen shows (read from the picture itself).
  void tell(const pc::Display& display);

  std::deque<pc::Keystroke> queue_;
  // The canvas's bytes. The text mode's 640 x 400 sits in the middle of a 640 x 480 frame,
  // black above and below (colour 0), so that it keeps the pattern's scale and place.
  // Not cleared when made: the first picture converts every byte before it is put.
  std::array<std::uint8_t, vga::screenwidth * vga::screenheight * 4> rgba_;
  vga::Changes changes_;               // what the canvas shows, to tell what a new picture changes
  vga::Scaler scaler_{rgbacolours()};  // colour numbers into the canvas's bytes
  vga::TextPicture text_{};
  std::array<std::uint8_t, vga::screenwidth * vga::screenheight> textframe_{};
};

}  // namespace web
