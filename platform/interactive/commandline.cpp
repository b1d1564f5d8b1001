/*
 * Turns the arguments and the environment into a Command: the action, the settings for it, or the
 * error in the line. commandline::parse hands the options to take, which checks their values and
 * notes them in a Given. Only when the line is good and asks for a run are the variables read,
 * without those that a given option overrides; what the options say is then laid over the result.
 * The tables and the code are tied together by the option names, so a renamed or added option has
 * to be changed in each place that spells it.
 */
#include "platform/interactive/commandline.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/commandline/parse.h"
#include "platform/commandline/usage.h"

namespace interactive {

namespace {

// brellix's options, in the order --help lists them.
constexpr commandline::Option options[] = {
    {.name = "--display",
     .shown = "--display N",
     .help = "the monitor to use: 0 the primary one (the default), 1 the next"},
    {.name = "--window", .help = "a 640 x 480 window instead of full screen", .takes_value = false},
    {.name = "--mode",
     .shown = "--mode 640x480",
     .help = "full screen in a real 640 x 480 display mode; 640x480@75 in one\n"
             "at 75 Hz, where the monitor offers that rate"},
    {.name = "--console",
     .help = "on the console without a desktop, through the kernel's mode\n"
             "setting and input devices (the default where none of DISPLAY,\n"
             "WAYLAND_DISPLAY and SDL_VIDEODRIVER is set)",
     .takes_value = false},
    {.name = "--keyboard",
     .shown = "--keyboard de",
     .help = "the keyboard layout on the console (de:nodeadkeys with a\n"
             "variant); the default is the one in /etc/default/keyboard"},
    {.name = "--list-displays",
     .help = "list the monitors (index, name, size, refresh rate, the scale the\n"
             "pattern gets there) and exit; on the console also their modes",
     .takes_value = false},
};

// The environment variable that each option overrides.
constexpr std::pair<std::string_view, std::string_view> variables[] = {
    {"--display", "BRELLIX_DISPLAY"},
    {"--window", "BRELLIX_WINDOW"},
    {"--mode", "BRELLIX_MODE"},
    {"--console", "BRELLIX_CONSOLE"},
    {"--keyboard", "BRELLIX_KEYBOARD"}};

// What the options say, before the environment is read.
struct Given {
  // Views of the string literals in the options table, so they stay valid. A name noted twice does
  // no harm, as only its presence is asked for.
  std::vector<std::string_view> names;
  // Empty means not given, which has to be told from 0, the primary monitor.
  std::optional<int> display;
  std::optional<int> refresh;  // the rate --mode names, 0 where it names none
  std::optional<Layout> keyboard;

  bool has(std::string_view name) const {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // Whether an option given overrides the variable, which is then not read.
  bool overrides(std::string_view variable) const {
    // With --window given, BRELLIX_WINDOW is overridden; a variable without a pair in the table,
    // such as BRELLIX_REPORT_KEYS, never is.
    return std::any_of(std::begin(variables), std::end(variables), [&](const auto& pair) {
      return pair.second == variable && has(pair.first);
    });
  }
};

using commandline::bad_value;

// Notes an option and its value, or says what is wrong with the value.
std::string take(Given& given, std::string_view name, const std::string& value) {
  // Noted for the options without a value too: for --window, --console and --list-displays this is
  // the only trace they leave.
  given.names.push_back(name);
  if (name == "--display") {
    given.display = display_number(value);
    if (!given.display) return bad_value(value, "--display (a display number from 0)");
  } else if (name == "--mode") {
    given.refresh = real_mode_rate(value);
    // Tests whether there is a rate at all, not whether it is zero: 640x480 without a rate is a
    // good value.
    if (!given.refresh) {
      return bad_value(value, "--mode (only " + std::string(real_mode_name) + ", or " +
                                  std::string(real_mode_name) + "@HZ)");
    }
  } else if (name == "--keyboard") {
    given.keyboard = layout_name(value);
    if (!given.keyboard) return bad_value(value, "--keyboard (a layout, as de, or de:nodeadkeys)");
  }
  // An empty message means that the option was accepted.
  return "";
}

}  // namespace

const std::string& usage() {
  // Built at the first call and kept, so the reference stays valid for the rest of the program.
  // The list of options comes from the same table that the parsing uses; the synopsis above it and
  // the text below it are written by hand and have to be kept in step with that table.
  static const std::string text = commandline::usage(
      "Usage: brellix [--display N] [--window] [--mode 640x480[@HZ]] [--console]\n"
      "               [--keyboard LAYOUT[:VARIANT]] [--]\n"
      "       brellix --list-displays | --help | --version\n"
      "\n"
      "Fills one monitor with a test pattern for adjusting the convergence of a colour\n"
      "monitor: a 640 x 480, 16-colour cross-hatch grid with five circles, a colour bar and a\n"
      "box with the key legend, scaled up by the largest whole number that fits.\n"
      "\n",
      options,
      "Settings: BRELLIX_DISPLAY=N, BRELLIX_WINDOW=1, BRELLIX_MODE=640x480[@HZ],\n"
      "BRELLIX_CONSOLE=1 and BRELLIX_KEYBOARD=LAYOUT[:VARIANT] do what the options do, and an\n"
      "option wins over its variable; BRELLIX_CONSOLE=0 keeps to the desktop's back-end;\n"
      "BRELLIX_REPORT_PRESENT=1 writes a line when the first picture is on the screen,\n"
      "BRELLIX_REPORT_KEYS=1 one for each keystroke read; SDL_VIDEODRIVER chooses SDL's video\n"
      "driver on a desktop (naming one keeps to SDL's back-end). On the console the user needs\n"
      "to be in the video group (the display) and the input group (the keys).\n"
      "\n"
      "Keys: b g c r m y w the dark colours, B G C R M Y W the light ones; + and - a finer\n"
      "and a coarser grid; * reset; F flip the colour bar; T the text page; the arrow keys\n"
      "move the legend box; the keypad arrows with Shift or Num Lock, or Shift with the arrow\n"
      "keys, move the colour bar; Alt+Enter full screen or a window; Esc ends.\n"
      "\n"
      "A layout's character that code page 437 lacks (Cyrillic, a dead key's letter) gives\n"
      "the US character of the key's place. With --mode the desktop's own mode is kept on\n"
      "the root window (_BRELLIX_DESKTOP_MODES) while runs use it; the last to end puts it\n"
      "back.\n"
      "\n"
      "Exit status: 0 after Esc, with the window closed, after Ctrl+C, SIGTERM, SIGHUP or\n"
      "SIGQUIT; 1 when it cannot start (on the console also when no keyboard can be read),\n"
      "when its closing text cannot be written (or what it prints for --help, --version or\n"
      "--list-displays), when the connection to the X server is lost, or when\n"
      "--list-displays finds no display; 2 for a bad command line; 128+N when another signal\n"
      "N ends it (after the window and the mode are put away) or any signal ends the wait for\n"
      "the display to start.\n");
  return text;
}

Command parse_command_line(const std::vector<std::string>& arguments,
                           const std::function<const char*(const char*)>& lookup) {
  Given given;
  // The callback fills given while the arguments are gone through, so given is complete only once
  // parse has returned.
  const commandline::Outcome outcome = commandline::parse(
      options, arguments, [&](const commandline::Option& option, const std::string& value) {
        return take(given, option.name, value);
      });
  Command command;
  command.error = outcome.error;
  if (outcome.request == commandline::Request::help) command.action = Command::help;
  if (outcome.request == commandline::Request::version) command.action = Command::version;
  // Help, the version and a bad line return before the environment is read, so they don't depend
  // on what the variables hold. The settings then keep their defaults.
  if (outcome.request != commandline::Request::run || !outcome.error.empty()) return command;

  // An overridden variable looks unset to read_settings, so that even a bad value in it has no
  // effect. With --display 1 and BRELLIX_DISPLAY=7, lookup is not asked for BRELLIX_DISPLAY, and
  // the 1 is filled in below.
  command.settings = read_settings([&](const char* variable) -> const char* {
    return given.overrides(variable) ? nullptr : lookup(variable);
  });
  Settings& settings = command.settings;
  if (given.display) settings.display = *given.display;
  // Without the option, what read_settings made of the variable stands; the option can only switch
  // the window on.
  if (given.has("--window")) settings.window = true;
  // Given --mode 640x480@75, the refresh becomes 75; given plain 640x480 it becomes 0, and the
  // real mode is still switched on.
  if (given.refresh) {
    settings.realmode = true;
    settings.refresh = *given.refresh;
  }
  if (given.has("--console")) settings.console = true;
  // Copied only when given, as an empty layout would wipe out the one that BRELLIX_KEYBOARD set.
  if (given.keyboard) settings.keyboard = given.keyboard;
  // Set after the settings are complete, so the listing carries them too, --console among them.
  // Help and version have returned by now and so win over the listing.
  if (given.has("--list-displays")) command.action = Command::list_displays;
  return command;
}

}  // namespace interactive
