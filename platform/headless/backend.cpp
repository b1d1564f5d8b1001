/*
 * Answers each wait for a key by copying the display into a Shot that nextshot picks, showing it
 * to onscreen, then supplying a scripted key or ending the run by exception.
 */
#include "platform/headless/backend.h"

#include <utility>

namespace headless {

Backend::Backend(Settings settings) : settings_(std::move(settings)) {}

Shot& Backend::nextshot() {
  switch (settings_.keep) {
    case Keep::all:
      return screens_.emplace_back();
    case Keep::last:
      if (screens_.empty()) screens_.emplace_back();
      return screens_.back();
    case Keep::none:
      break;
  }
  // One Shot serves every unkept wait, so what onscreen receives is overwritten at the next.
  if (!scratch_) scratch_ = std::make_unique<Shot>();
  return *scratch_;
}

pc::Keystroke Backend::waitkey(const pc::Display& display) {
  if (settings_.keep != Keep::none || onscreen) {
    Shot& shot = nextshot();
    shot.number = waits_;
    shot.graphics = display.graphics;
    // In a reused Shot the member not written keeps an earlier wait's content; graphics tells
    // which one is current.
    if (display.graphics) {
      shot.screen = *display.screen;
    } else {
      shot.text = *display.text;
    }
    if (onscreen) onscreen(shot);
  }
  // Counted after the shot, so numbers start at 0, and before the throw, so the final keyless wait
  // counts too.
  ++waits_;
  if (nextkey_ < settings_.keys.size()) return settings_.keys[nextkey_++];
  if (settings_.morekeys) {
    if (const std::optional<pc::Keystroke> key = settings_.morekeys()) {
      ++nextkey_;
      return *key;
    }
  }
  throw pc::StopRun{};
}

void Backend::output(std::string_view text) {
  output_ += text;
  if (onoutput) onoutput(text);
}

bool Backend::allocationfails(std::size_t) {
  ++allocations_;
  // With failalloc 3 only the third request fails; later ones succeed again.
  return allocations_ == settings_.failalloc;
}

void Backend::trace(std::string_view line) {
  if (ontrace) ontrace(line);
}

}  // namespace headless
