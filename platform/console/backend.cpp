/*
 * Runs the program's emulated display and keyboard on an Output and the Keyboards, with everything
 * they share kept in one State. The constructor holds the end signals, open_keyboards readies the
 * keys, adapter picks the Output, and waitkey then shows the display, sleeps in poll and hands
 * over one keystroke a call. Text given to output waits in pending_ while there is an Output, and
 * finish writes it after the display, the lights and the terminal are put back.
 */
#include "platform/console/backend.h"

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <deque>
#include <vector>

#include "platform/console/endsignals.h"
#include "platform/console/framebuffer.h"
#include "platform/console/keyboardfile.h"
#include "platform/console/keyboards.h"
#include "platform/console/keylayout.h"
#include "platform/console/modesetting.h"
#include "platform/console/terminal.h"
#include "platform/interactive/geometry.h"
#include "platform/interactive/monitor.h"
#include "platform/interactive/startclock.h"
#include "platform/keys/names.h"
#include "platform/streams/standardoutput.h"
#include "platform/vga/screen.h"
#include "platform/vga/textpicture.h"

namespace console {

namespace {

// Why no picture can be shown, on one line. Where the console was chosen only because no
// desktop is named, that is said first: the user may have meant a desktop.
void say_no_display(const interactive::Settings& settings, const std::string& reason) {
  const std::string unnamed =
      settings.console ? "" : "neither DISPLAY nor WAYLAND_DISPLAY is set, and on the console ";
  std::fprintf(stderr, "brellix: no display can be opened: %s%s\n", unnamed.c_str(),
               reason.c_str());
}

// The monotonic clock is not moved by setting the time of day. The cast keeps the low 32 bits, so
// the count wraps after about 49.7 days, and whether a moment has passed is told by a signed
// difference, as waitkey does for the blink.
std::uint32_t now_millis() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

long long now_micros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

struct Backend::State {
  explicit State(interactive::Settings settings) : settings_(std::move(settings)) {}

  void readkeys();
  void show(const pc::Display& display);
  bool ending();

  interactive::Settings settings_;
  Keyboards keyboards_;
  KeyLayout layout_;
  std::unique_ptr<Output> output_;
  bool tried_ = false;     // the display was looked for
  bool terminal_ = false;  // the terminal was taken
  // Set by the first show. It limits the start-up lines to one printing and keeps keys typed
  // before the first picture out of the timing.
  bool presented_ = false;
  // 0 means that no key is being timed.
  long long keyat_ = 0;  // when the first key since the last present came
  std::deque<pc::Keystroke> queue_;
  std::string pending_;  // standard output held while the picture is up
  // Stays set after one failed write: output then drops later text without another complaint, and
  // finish returns false.
  bool outputfailed_ = false;
  bool ending_ = false;  // an end signal came: every key from now on is Esc
};

Backend::Backend(interactive::Settings settings)
    : state_(std::make_unique<State>(std::move(settings))) {
  // Comes before the terminal or the display is touched, so that a signal from here on waits to be
  // read instead of ending the process with them half changed.
  hold_end_signals();
  for (const std::string& complaint : state_->settings_.complaints) {
    std::fprintf(stderr, "brellix: %s\n", complaint.c_str());
  }
  if (state_->settings_.window) {
    std::fprintf(stderr, "brellix: on the console the pattern is always full screen\n");
  }
}

Backend::~Backend() {
  finish();
}

std::string Backend::open_keyboards() {
  State& s = *state_;
  // Where the terminal cannot be taken, the keys are kept from it by a grab instead.
  s.terminal_ = take_terminal();
  const std::string problem = s.keyboards_.open(!s.terminal_);
  // On failure the terminal is given back here, so it does not depend on the caller going on to
  // finish.
  if (!problem.empty()) {
    release_terminal();
    s.terminal_ = false;
    return problem;
  }
  KeyboardConfig config = read_keyboard_file();
  // Layout and variant are replaced together, so that a variant from the file is not paired with a
  // layout from the settings; model and options still come from the file. With "de" and
  // "nodeadkeys" in the file and "fr" with an empty variant in the settings, "fr" is loaded
  // without a variant.
  if (s.settings_.keyboard) {
    config.layout = s.settings_.keyboard->layout;
    config.variant = s.settings_.keyboard->variant;
  }
  std::string reason;
  if (!s.layout_.load(config, reason)) {
    std::fprintf(stderr, "brellix: %s; the keys type as on a US keyboard\n", reason.c_str());
  }
  // The layout takes its first lock state from the keyboards; afterwards readkeys carries changes
  // the other way, from the layout to the lights.
  bool numlock = false, capslock = false;
  s.keyboards_.lock_lights(numlock, capslock);
  s.layout_.setlocks(numlock, capslock);
  return "";
}

// The search runs on the first call only, so a failure is neither tried nor reported again. Later
// calls answer from output_, which is empty again after finish.
pc::Adapter Backend::adapter() {
  State& s = *state_;
  if (!s.tried_) {
    s.tried_ = true;
    std::string reason;
    bool nodevice = false;
    s.output_ = open_mode_setting(s.settings_, reason, nodevice);
    if (!s.output_ && nodevice) {
      // No mode-setting driver has the GPU: the firmware's frame buffer may be there.
      std::string fbreason;
      s.output_ = open_framebuffer(fbreason);
      if (!s.output_) reason += "; " + fbreason;
    }
    if (!s.output_) say_no_display(s.settings_, reason);
  }
  return s.output_ ? pc::Adapter::vga : pc::Adapter::none;
}

// Nothing has to be switched here, as show passes the whole display, text or graphics, to the same
// Output.
std::optional<std::string> Backend::opengraphics() {
  return std::nullopt;
}

// Whether text is held depends on output_ alone: before adapter has found a display, and after
// finish, it is written at once.
void Backend::output(std::string_view text) {
  State& s = *state_;
  if (s.output_) {
    s.pending_.append(text);
    return;
  }
  std::string reason;
  if (!s.outputfailed_ && !streams::write_standard_output(text, reason)) {
    std::fprintf(stderr, "brellix: standard output cannot be written: %s\n", reason.c_str());
    s.outputfailed_ = true;
  }
}

// Remembers the first end signal, so the answer never goes back to false.
bool Backend::State::ending() {
  if (!ending_ && endsignal() != 0) ending_ = true;
  return ending_;
}

void Backend::State::readkeys() {
  // The locks are compared before and after the whole batch, so a lock key pressed twice within
  // one read leaves the lights unwritten.
  const bool numlock = layout_.numlock(), capslock = layout_.capslock();
  keyboards_.read([&](std::uint16_t code, int value, bool synced) {
    if (const std::optional<pc::Keystroke> key = layout_.key(code, value, synced)) {
      // Timed from the first key since the last present that the program gets.
      if (keyat_ == 0) keyat_ = now_micros();
      queue_.push_back(*key);
    }
  });
  if (layout_.numlock() != numlock || layout_.capslock() != capslock) {
    keyboards_.set_lock_lights(layout_.numlock(), layout_.capslock());
  }
}

void Backend::State::show(const pc::Display& display) {
  if (!output_) return;
  output_->present(display, now_millis());
  // The time is taken after present returns. With keys at 100 and 300 us and the present done at
  // 900, the line says 800. keyat_ is cleared below even when nothing is reported, so that the
  // next key starts a new measurement.
  if (keyat_ != 0 && presented_ && settings_.report_present) {
    std::fprintf(stderr, "brellix: key to present %lld us\n", now_micros() - keyat_);
  }
  keyat_ = 0;
  if (presented_) return;
  presented_ = true;
  if (settings_.report_present) {
    std::fprintf(stderr, "brellix: first frame presented %ld ms after start\n",
                 interactive::millis_since_start());
  }
  std::fprintf(stderr, "brellix: %s\n", output_->describe().c_str());
}

// Draws only when no key is queued, so keys typed ahead are not held up by a picture for each. An
// end signal goes before queued keys, and from then on each call returns Esc at once.
pc::Keystroke Backend::waitkey(const pc::Display& display) {
  State& s = *state_;
  s.readkeys();
  if (!s.ending() && s.queue_.empty()) s.show(display);
  std::uint32_t blink = display.graphics ? 0 : vga::nextblink(now_millis());
  std::vector<pollfd> fds;
  while (!s.ending() && s.queue_.empty()) {
    fds.clear();
    s.keyboards_.pollfds(fds);
    if (endsignalfd() >= 0) fds.push_back({endsignalfd(), POLLIN, 0});
    int timeout = -1;  // the graphics screen never changes while the program waits
    if (!display.graphics) {
      const std::uint32_t now = now_millis();
      // The smaller of the two is subtracted so that the unsigned result cannot fall below zero:
      // with blink at 1000, a now of 900 waits 100 ms and a now of 1005 waits 0.
      timeout = static_cast<int>(blink - std::min(now, blink));
    }
    // The result is not needed: whatever ended the wait, readkeys and the loop's condition find
    // out what has come.
    poll(fds.data(), fds.size(), timeout);
    s.readkeys();
    // The signed difference holds across the wrap: with blink at 5 and the clock at 0xFFFFFFFE it
    // is -7, so the blink is not yet due.
    if (!display.graphics && static_cast<std::int32_t>(now_millis() - blink) >= 0) {
      blink = vga::nextblink(now_millis());
      if (!s.ending() && s.queue_.empty()) s.show(display);  // the cursor blinks
    }
  }
  const bool end = s.ending();
  // The loop ends only on an end signal, which ending() remembers, or on a queued key, so front()
  // always has an element here.
  const pc::Keystroke key = end ? *keys::named("Esc") : s.queue_.front();
  if (!end) s.queue_.pop_front();
  if (s.settings_.report_keys)
    std::fprintf(stderr, "brellix: key %s\n", keys::describe(key).c_str());
  return key;
}

// The display and the terminal go back first, because the held text is meant for the restored
// screen. The destructor calls this again; pending_ is empty by then, so no text is written twice.
bool Backend::finish() {
  State& s = *state_;
  if (s.output_) s.output_->close();
  s.output_.reset();
  s.keyboards_.restore_lights();
  release_terminal();
  s.terminal_ = false;
  // Nothing is left that a signal should wait for: a write that blocks ends with it.
  endatonce();
  std::string reason;
  if (!s.pending_.empty() && !streams::write_standard_output(s.pending_, reason)) {
    std::fprintf(stderr, "brellix: standard output cannot be written: %s\n", reason.c_str());
    s.outputfailed_ = true;
  }
  s.pending_.clear();
  return !s.outputfailed_;
}

// The firmware's frame buffer is tried only when read_connectors reports that there is no device.
// If that fails too, both reasons go into one line and nothing is added to `lines`.
bool list_displays(const interactive::Settings& settings, std::string& lines) {
  std::vector<Connector> connectors;
  std::string reason;
  bool nodevice = false;
  if (!read_connectors(connectors, reason, nodevice)) {
    interactive::Monitor firmware;
    std::string fbreason;
    if (nodevice && read_framebuffer(firmware, fbreason)) {
      lines += interactive::describe(firmware) + "; the firmware's frame buffer, at its own mode\n";
      return true;
    }
    if (nodevice) reason += "; " + fbreason;
    say_no_display(settings, reason);
    return false;
  }
  for (std::size_t i = 0; i < connectors.size(); ++i) {
    const Connector& c = connectors[i];
    const interactive::ModeChoice choice =
        interactive::choose_mode(c.modes, c.current, false, 0, static_cast<int>(i));
    const interactive::Mode m = c.modes[static_cast<std::size_t>(choice.index)];
    const interactive::Monitor monitor{
        static_cast<int>(i),
        c.name,
        m.width,
        m.height,
        m.refresh,
        interactive::place(m.width, m.height, vga::screenwidth, vga::screenheight).scale};
    lines += interactive::describe(monitor) + "; modes " + interactive::modelist(c.modes) + "\n";
  }
  return true;
}

}  // namespace console
