#include "platform/sdl/backend.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/interactive/startclock.h"
#include "platform/keys/names.h"
#include "platform/sdl/displaysystem.h"
#include "platform/sdl/endsignals.h"
#include "platform/sdl/translate.h"
#include "platform/sdl/video.h"
#include "platform/sdl/window.h"
#include "platform/streams/diagnostics.h"
#include "platform/streams/standardoutput.h"
#include "platform/vga/textpicture.h"

namespace sdl {

namespace {

// How long a printable key waits for the text the layout types for it before it takes the
// US character of its place.
constexpr Uint32 text_wait_millis = 50;

// Where the back-end cannot poll the display's connection itself, it waits in SDL's event
// wait for at most this long at a time, and looks for an end signal in between.
constexpr int signal_check_millis = 100;

void report_output_failure(const std::string& reason) {
  streams::diagnosticf("brellix: standard output cannot be written: %s", reason.c_str());
}

}  // namespace

struct Backend::State {
  explicit State(interactive::Settings settings) : settings_(std::move(settings)) {}

  pc::Keystroke waitkey(const pc::Display& display);
  void handle(const SDL_Event& event);
  void drain();
  void show();
  bool next_event(SDL_Event& event, int timeout);
  bool ending();
  void hide();

  enum class Video { untried, ready, absent };

  interactive::Settings settings_;
  Video video_ = Video::untried;
  // What more than SDL the display system under the video driver is asked for; the
  // defaults, which ask nothing, until the video has started.
  const DisplaySystem* system_ = &display_system("");
  Window window_;
  KeyTranslator keys_;
  pc::Display shown_;  // what the window shows while the program waits
  bool redraw_ = false;
  bool presented_ = false;
  // The window is new or its state changed: the compositor may answer with a move.
  bool compositor_may_move_ = false;
  Uint64 first_key_at_ = 0;  // when the first key since the last present came, by SDL's counter
  int connection_ = -1;      // the display server's descriptor, polled beside the end signals
  std::string pending_;      // standard output held while the window is up
  bool output_failed_ = false;
  // The window was closed or destroyed, or an end signal came: every key read from now on
  // is Esc, so that the program ends the way Esc ends it.
  bool ending_ = false;
};

Backend::Backend(interactive::Settings settings)
    : state_(std::make_unique<State>(std::move(settings))) {
  streams::guard_standard_error();
  catch_end_signals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  for (const std::string& complaint : state_->settings_.complaints) {
    streams::diagnosticf("brellix: %s", complaint.c_str());
  }
}

Backend::~Backend() {
  finish();
}

bool Backend::finish() {
  State& s = *state_;
  if (s.window_.is_open()) s.system_->hold_modes();
  s.window_.close();
  if (s.video_ == State::Video::ready) SDL_Quit();
  // SDL put back what it found; where that was another run's 640 x 480, this puts back the
  // desktop's own, and where another run goes on, its 640 x 480.
  s.system_->restore_modes();
  s.video_ = State::Video::absent;
  // Nothing is left that a signal should wait for: a write that blocks ends with it.
  end_at_once();
  std::string reason;
  if (!s.pending_.empty() && !streams::write_standard_output(s.pending_, reason)) {
    report_output_failure(reason);
    s.output_failed_ = true;
  }
  s.pending_.clear();
  streams::say_dropped();
  // A signal that ends a process by itself, SIGUSR1 say, now does.
  end_by_caught_signal();
  return !s.output_failed_;
}

pc::Adapter Backend::adapter() {
  State& s = *state_;
  if (s.video_ == State::Video::untried) {
    // A person may work on another monitor while this one shows the pattern.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    prepare_display_systems();
    std::string reason;
    if (start_video_driver(reason)) {
      s.video_ = State::Video::ready;
      s.system_ = &current_display_system();
      // A real display mode set, it goes back before a fault ends the process.
      before_fault(s.system_->restore_modes);
      // From here a window may change what the display shows: a signal ends as Esc does.
      end_like_esc();
      const std::string problem = s.system_->ready_keys();
      if (!problem.empty()) {
        streams::diagnosticf("brellix: no key could end the pattern: %s", problem.c_str());
        SDL_Quit();
        s.video_ = State::Video::absent;
      }
    } else {
      streams::diagnosticf("brellix: no display can be opened: %s", reason.c_str());
      s.video_ = State::Video::absent;
    }
  }
  return s.video_ == State::Video::ready ? pc::Adapter::vga : pc::Adapter::none;
}

std::optional<std::string> Backend::opengraphics() {
  State& s = *state_;
  if (s.ending_ || s.window_.is_open()) return std::nullopt;
  std::string reason;
  if (!s.window_.open(s.settings_, reason)) return reason;
  s.connection_ = s.system_->watch_window(s.window_.sdl_window());
  return std::nullopt;
}

void Backend::output(std::string_view text) {
  State& s = *state_;
  if (s.window_.is_open()) {
    s.pending_.append(text);
    return;
  }
  std::string reason;
  if (!s.output_failed_ && !streams::write_standard_output(text, reason)) {
    report_output_failure(reason);
    s.output_failed_ = true;
  }
}

pc::Keystroke Backend::waitkey(const pc::Display& display) {
  return state_->waitkey(display);
}

pc::Keystroke Backend::State::waitkey(const pc::Display& display) {
  std::deque<pc::Keystroke>& queue = keys_.queue();
  drain();
  if (!ending() && queue.empty()) {
    shown_ = display;
    show();
  }
  Uint32 text_deadline = 0;  // a printable key that waits for its text waits this long
  Uint32 blink = display.graphics ? 0 : vga::nextblink(SDL_GetTicks());
  while (!ending() && queue.empty()) {
    const Uint32 now = SDL_GetTicks();
    int timeout = -1;  // the graphics screen never changes while the program waits
    if (keys_.waiting_for_text()) {
      if (text_deadline == 0) text_deadline = now + text_wait_millis;
      timeout = static_cast<int>(text_deadline - std::min(now, text_deadline));
    } else if (!display.graphics) {
      timeout = static_cast<int>(blink - std::min(now, blink));
    }
    SDL_Event event;
    if (next_event(event, timeout)) {
      handle(event);
      drain();
    }
    if (!display.graphics && SDL_TICKS_PASSED(SDL_GetTicks(), blink)) {
      redraw_ = true;  // the cursor blinks
      blink = vga::nextblink(SDL_GetTicks());
    }
    if (keys_.waiting_for_text() && SDL_TICKS_PASSED(SDL_GetTicks(), text_deadline))
      keys_.stop_waiting_for_text();
    if (!keys_.waiting_for_text()) text_deadline = 0;
    if (redraw_ && !ending() && queue.empty()) show();
  }
  const bool end = ending();
  const pc::Keystroke key = end ? *keys::named("Esc") : queue.front();
  if (!end) queue.pop_front();
  if (settings_.report_keys) streams::diagnosticf("brellix: key %s", keys::describe(key).c_str());
  return key;
}

bool Backend::State::ending() {
  if (!ending_ && (end_signal() != 0 || system_->window_gone(nullptr))) {
    ending_ = true;
    hide();
  }
  return ending_;
}

// Hiding a full-screen window puts back the mode SDL found: the modes just before are noted
// for another run that may still need them.
void Backend::State::hide() {
  system_->hold_modes();
  window_.hide();
}

bool Backend::State::next_event(SDL_Event& event, int timeout) {
  if (SDL_PollEvent(&event) == 1) return true;
  if (ending()) return false;
  if (connection_ < 0) {
    const int slice = timeout < 0 ? signal_check_millis : std::min(timeout, signal_check_millis);
    return SDL_WaitEventTimeout(&event, slice) == 1;
  }
  // SDL's own wait would also do, but it wakes itself by sending an event to the window,
  // from a second connection, which may reach the server after the window is destroyed.
  pollfd ready[2] = {{connection_, POLLIN, 0}, {end_signal_fd(), POLLIN, 0}};
  poll(ready, end_signal_fd() < 0 ? 1 : 2, timeout);
  return SDL_PollEvent(&event) == 1;
}

void Backend::State::drain() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

void Backend::State::handle(const SDL_Event& event) {
  if (event.type == SDL_SYSWMEVENT && system_->window_gone(&event)) return;  // ends as a close does
  switch (event.type) {
    case SDL_QUIT:  // the window closed, or an interrupt or termination signal
      ending_ = true;
      hide();
      break;
    case SDL_KEYDOWN: {
      const SDL_Scancode key = event.key.keysym.scancode;
      const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
      // The BIOS has no keystroke for Alt+Enter, so the translator drops it as well.
      if (first_key_at_ == 0) first_key_at_ = SDL_GetPerformanceCounter();
      if (keys_.take(event).alt && enter && !event.key.repeat) {
        window_.toggle_fullscreen();
        compositor_may_move_ = true;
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
  if (!window_.is_open() || system_->window_gone(nullptr)) return;
  window_.present(shown_, SDL_GetTicks());
  if ((!presented_ || compositor_may_move_) && system_->await_compositor(window_.sdl_window())) {
    // The compositor's answer to a new window or a new state may have moved the picture.
    window_.present(shown_, SDL_GetTicks());
  }
  compositor_may_move_ = false;
  if (first_key_at_ != 0 && presented_ && settings_.report_present) {
    const Uint64 ticks = SDL_GetPerformanceCounter() - first_key_at_;
    streams::diagnosticf(
        "brellix: key to present %llu us",
        static_cast<unsigned long long>(ticks * 1000000 / SDL_GetPerformanceFrequency()));
  }
  first_key_at_ = 0;
  if (presented_) return;
  presented_ = true;
  if (settings_.report_present) {
    streams::diagnosticf("brellix: first frame presented %ld ms after start",
                         interactive::millis_since_start());
  }
  streams::diagnosticf("brellix: %s", window_.describe().c_str());
}

}  // namespace sdl
