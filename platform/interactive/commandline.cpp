#include "platform/interactive/commandline.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "platform/streams/oneline.h"

namespace interactive {

const char* const usage =
    "Usage: brellix [--display N] [--window] [--mode 640x480[@HZ]] [--console]\n"
    "               [--keyboard LAYOUT[:VARIANT]] [--]\n"
    "       brellix --list-displays | --help | --version\n"
    "\n"
    "Fills one monitor with a test pattern for adjusting the convergence of a colour\n"
    "monitor: a 640 x 480, 16-colour cross-hatch grid with five circles, a colour bar and a\n"
    "box with the key legend, scaled up by the largest whole number that fits.\n"
    "\n"
    "  --display N       the monitor to use: 0 the primary one (the default), 1 the next\n"
    "  --window          a 640 x 480 window instead of full screen\n"
    "  --mode 640x480    full screen in a real 640 x 480 display mode; 640x480@75 in one\n"
    "                    at 75 Hz, where the monitor offers that rate\n"
    "  --console         on the console without a desktop, through the kernel's mode\n"
    "                    setting and input devices (the default where none of DISPLAY,\n"
    "                    WAYLAND_DISPLAY and SDL_VIDEODRIVER is set)\n"
    "  --keyboard de     the keyboard layout on the console (de:nodeadkeys with a\n"
    "                    variant); the default is the one in /etc/default/keyboard\n"
    "  --list-displays   list the monitors (index, name, size, refresh rate, the scale the\n"
    "                    pattern gets there) and exit; on the console also their modes\n"
    "  -h, --help        print this and exit\n"
    "  --version         print the version and exit\n"
    "  --                the end of the options\n"
    "\n"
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
    "the display to start.\n";

namespace {

struct Option {
  bool takesvalue;
  const char* variable;  // the environment variable it overrides, if any
};
const std::map<std::string_view, Option> known{
    {"--display", {true, "BRELLIX_DISPLAY"}},   {"--mode", {true, "BRELLIX_MODE"}},
    {"--window", {false, "BRELLIX_WINDOW"}},    {"--console", {false, "BRELLIX_CONSOLE"}},
    {"--keyboard", {true, "BRELLIX_KEYBOARD"}}, {"--list-displays", {false, nullptr}}};

}  // namespace

Command parsecommandline(const std::vector<std::string>& arguments,
                         const std::function<const char*(const char*)>& lookup) {
  Command command;
  const auto end = std::find(arguments.begin(), arguments.end(), "--");
  auto given = [&](std::string_view word) {
    return std::find(arguments.begin(), end, word) != end;
  };
  if (given("--help") || given("-h")) {
    command.action = Command::help;
    return command;
  }
  if (given("--version")) {
    command.action = Command::version;
    return command;
  }
  auto fail = [&](std::string message) {
    command.error = std::move(message);
    return command;
  };

  std::map<std::string, std::string> options;  // each option given, with its value
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--") {
      if (i + 1 < arguments.size())
        return fail("unexpected argument " + streams::quoted(arguments[i + 1]));
      break;
    }
    std::string name = arguments[i], value;
    const std::size_t equals = name.find('=');
    const bool inlinevalue = name.starts_with("--") && equals != std::string::npos;
    if (inlinevalue) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const auto option = known.find(name);
    if (option == known.end()) {
      if (name.starts_with("-")) return fail("unknown option " + streams::quoted(arguments[i]));
      return fail("unexpected argument " + streams::quoted(arguments[i]));
    }
    if (options.contains(name)) return fail("option " + name + " given twice");
    if (!option->second.takesvalue) {
      if (inlinevalue) return fail("option " + name + " takes no value");
    } else if (!inlinevalue) {
      if (i + 1 >= arguments.size()) return fail("option " + name + " needs a value");
      value = arguments[++i];
    }
    if (name == "--display" && !displaynumber(value)) {
      return fail("bad value " + streams::quoted(value) +
                  " for --display (a display number from 0)");
    }
    if (name == "--mode" && !realmoderate(value)) {
      return fail("bad value " + streams::quoted(value) + " for --mode (only " +
                  std::string(realmodename) + ", or " + std::string(realmodename) + "@HZ)");
    }
    if (name == "--keyboard" && !layoutname(value)) {
      return fail("bad value " + streams::quoted(value) +
                  " for --keyboard (a layout, as de, or de:nodeadkeys)");
    }
    options[name] = value;
  }

  command.settings = readsettings([&](const char* variable) -> const char* {
    for (const auto& given : options) {
      const char* overridden = known.at(given.first).variable;
      if (overridden != nullptr && std::string_view(overridden) == variable) return nullptr;
    }
    return lookup(variable);
  });
  if (options.contains("--display"))
    command.settings.display = *displaynumber(options["--display"]);
  if (options.contains("--window")) command.settings.window = true;
  if (options.contains("--mode")) {
    command.settings.realmode = true;
    command.settings.refresh = *realmoderate(options["--mode"]);
  }
  if (options.contains("--console")) command.settings.console = true;
  if (options.contains("--keyboard")) command.settings.keyboard = layoutname(options["--keyboard"]);
  if (options.contains("--list-displays")) command.action = Command::listdisplays;
  return command;
}

}  // namespace interactive
