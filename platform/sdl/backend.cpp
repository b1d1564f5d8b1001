#include "platform/sdl/backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/keys/names.h"
#include "platform/sdl/startclock.h"
#include "platform/sdl/translate.h"
#include "platform/sdl/video.h"
#include "platform/sdl/window.h"
#include "platform/sdl/x11errors.h"
#include "platform/vga/textpicture.h"

namespace sdl {

namespace {

// How long a printable key waits for the text the layout types for it before it takes the
// US character of its place.
constexpr Uint32 textwaitmillis = 50;

}  // namespace

struct Backend::State {
  explicit State(Settings settings) : settings_(std::move(settings)) {}

  pc::Keystroke waitkey(const pc::Display& display);
  void handle(const SDL_Event& event);
  void drain();
  void show();

  enum class Video { untried, ready, absent };

  Settings settings_;
  Video video_ = Video::untried;
  Window window_;
  KeyTranslator keys_;
  pc::Display shown_;  // what the window shows while the program waits
  bool redraw_ = false;
  bool presented_ = false;
  Uint64 keyat_ = 0;  // when the first key since the last present came, by SDL's counter
  // The window was closed or the process interrupted: every key read from now on is Esc,
  // so that the program ends the way Esc ends it.
  bool ending_ = false;
};

Backend::Backend(Settings settings) : state_(std::make_unique<State>(std::move(settings))) {
  for (const std::string& complaint : state_->settings_.complaints) {
    std::fprintf(stderr, "brellix: %s\n", complaint.c_str());
  }
}

Backend::~Backend() {
  state_->window_.close();
  if (state_->video_ == State::Video::ready) SDL_Quit();
}

pc::Adapter Backend::adapter() {
  State& s = *state_;
  if (s.video_ == State::Video::untried) {
    // A person may work on another monitor while this one shows the pattern.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Before SDL's X11 video starts, which keeps the handler it finds and puts it back when
    // it closes its connections, where the late error would surface.
    ignorewakeuprace();
    std::string reason;
    if (startvideo(reason)) {
      s.video_ = State::Video::ready;
      listenx11keys();
    } else {
      std::fprintf(stderr, "brellix: no display can be opened: %s\n", reason.c_str());
      s.video_ = State::Video::absent;
    }
  }
  return s.video_ == State::Video::ready ? pc::Adapter::vga : pc::Adapter::none;
}

std::optional<std::string> Backend::opengraphics() {
  State& s = *state_;
  if (s.ending_ || s.window_.isopen()) return std::nullopt;
  std::string reason;
  if (!s.window_.open(s.settings_, reason)) return reason;
  return std::nullopt;
}

void Backend::output(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

pc::Keystroke Backend::waitkey(const pc::Display& display) {
  return state_->waitkey(display);
}

pc::Keystroke Backend::State::waitkey(const pc::Display& display) {
  std::deque<pc::Keystroke>& queue = keys_.queue();
  drain();
  if (!ending_ && queue.empty()) {
    shown_ = display;
    show();
  }
  Uint32 textdeadline = 0;  // a printable key that waits for its text waits this long
  while (!ending_ && queue.empty()) {
    const Uint32 now = SDL_GetTicks();
    int timeout = -1;  // the graphics screen never changes while the program waits
    if (keys_.waiting()) {
      if (textdeadline == 0) textdeadline = now + textwaitmillis;
      timeout = static_cast<int>(textdeadline - std::min(now, textdeadline));
    } else if (!display.graphics) {
      timeout = static_cast<int>(vga::nextblink(now) - now);
    }
    SDL_Event event;
    const bool got =
        timeout < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, timeout) == 1;
    if (got) {
      handle(event);
      drain();
    } else if (!keys_.waiting() && !display.graphics) {
      redraw_ = true;  // the cursor blinks
    }
    if (keys_.waiting() && SDL_TICKS_PASSED(SDL_GetTicks(), textdeadline)) keys_.settle();
    if (!keys_.waiting()) textdeadline = 0;
    if (redraw_ && !ending_ && queue.empty()) show();
  }
  const pc::Keystroke key = ending_ ? *keys::named("Esc") : queue.front();
  if (!ending_) queue.pop_front();
  if (settings_.reportkeys) std::fprintf(stderr, "brellix: key %s\n", keys::describe(key).c_str());
  return key;
}

void Backend::State::drain() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

void Backend::State::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // the window closed, or an interrupt or termination signal
      ending_ = true;
      window_.hide();
      break;
    case SDL_KEYDOWN: {
      const SDL_Scancode key = event.key.keysym.scancode;
      const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
      // The BIOS has no keystroke for Alt+Enter, so the translator drops it as well.
      if (keyat_ == 0) keyat_ = SDL_GetPerformanceCounter();
      if (keys_.take(event).alt && enter && !event.key.repeat) {
        window_.togglefullscreen();
        window_.invalidate();
        redraw_ = true;
      }
      break;
    }
    case SDL_TEXTINPUT:
      keys_.take(event);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          window_.invalidate();
          redraw_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      window_.invalidate();
      redraw_ = true;
      break;
    default:
      break;
  }
}

void Backend::State::show() {
  redraw_ = false;
  if (!window_.isopen()) return;
  window_.present(shown_, SDL_GetTicks());
  if (keyat_ != 0 && presented_ && settings_.reportpresent) {
    const Uint64 ticks = SDL_GetPerformanceCounter() - keyat_;
    std::fprintf(stderr, "brellix: key to present %llu us\n",
                 static_cast<unsigned long long>(ticks * 1000000 / SDL_GetPerformanceFrequency()));
  }
  keyat_ = 0;
  if (presented_) return;
  presented_ = true;
  if (settings_.reportpresent) {
    std::fprintf(stderr, "brellix: first frame presented %ld ms after start\n", millissincestart());
  }
  std::fprintf(stderr, "brellix: %s\n", window_.describe().c_str());
}

}  // namespace sdl
