// The bootable image in a virtual PC: brellix on the bare console, started by the image's
// own init, every screen compared pixel for pixel with brellix-replay's, keys sent as the
// PC keyboard's (or a USB keyboard's) key presses, the output read from the serial port.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "tests/vm/machine.h"
#include "tests/vm/screens.h"

namespace vm {
namespace {

using namespace std::chrono_literals;

// Boots are slow under software emulation, on a busy machine slower.
constexpr auto bootlimit = 120s;
constexpr auto keylimit = 20s;

std::string withoutreturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// What brellix wrote on the serial port in its last run: the lines between init's two.
std::vector<std::string> brellixlines(const std::string& serial) {
  const std::string text = withoutreturns(serial);
  const std::size_t start = text.rfind("brellix-init: starting brellix");
  const std::size_t end = text.find("brellix-init: brellix ended", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  std::vector<std::string> lines;
  std::size_t line = text.find('\n', start) + 1;
  while (line < end) {
    const std::size_t next = text.find('\n', line);
    lines.push_back(text.substr(line, next - line));
    line = next + 1;
  }
  return lines;
}

// The machine's serial output, for the test's log when the test has failed.
struct SerialOnFailure {
  const Machine& machine;
  ~SerialOnFailure() {
    if (testing::Test::HasFailure()) {
      std::cout << "The serial port's output:\n" << withoutreturns(machine.serial()) << "\n";
    }
  }
};

// One key press (keys held together, by QEMU's key codes) and the replay token it should
// give brellix; no token: a key the program ignores, or one that changes no screen.
struct Step {
  std::vector<std::string> press;
  std::string token;
};

struct ScreenCase {
  std::string name;
  Setup setup;
  std::vector<Step> steps;
  int width = 0, height = 0;  // the display mode brellix must set; 0: the monitor's own
  bool ending = false;        // Esc, the closing text, the pattern again, then switching off
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.name;
}

// Both overlays moved (the legend by the keypad's 8 without Num Lock and the grey arrows,
// the bar by the keypad with Shift and by Shift with the grey arrows), a colour, the grid
// finer and coarser, the text page and back, the keypad with Num Lock on, and the reset.
const std::vector<Step> keyscript = {
    {{"kp_8"}, "Up"},   {{"shift", "kp_2"}, "KP2"}, {{"shift", "right"}, "KP6"},
    {{"left"}, "Left"}, {{"shift", "r"}, "R"},      {{"kp_add"}, "KP+"},
    {{"minus"}, "-"},   {{"shift", "t"}, "T"},      {{"x"}, "x"},
    {{"num_lock"}, ""}, {{"kp_4"}, "KP4"},          {{"kp_multiply"}, "KP*"},
};

std::vector<ScreenCase> screencases() {
  return {
      {"StandardVga", {.gpu = Gpu::standard}, keyscript, 0, 0, true},
      {"VirtioGpu", {.gpu = Gpu::virtio}, keyscript, 0, 0, true},
      {"RealMode", {.settings = "brellix.mode=640x480"}, {{{"b"}, "b"}}, 640, 480},
      // The keys by their places on a US keyboard; the letters they type in the layout.
      {"GermanLayout",
       {.settings = "brellix.layout=de"},
       {{{"y"}, ""}, {{"kp_add"}, "KP+"}, {{"z"}, "y"}}},
      {"FrenchLayout",
       {.settings = "brellix.layout=fr"},
       {{{"m"}, ""}, {{"w"}, ""}, {{"kp_add"}, "KP+"}, {{"semicolon"}, "m"}, {{"z"}, "w"}}},
      {"StickUnderSeaBios", {.boot = Boot::stick}, {{{"b"}, "b"}}},
      {"StickUnderOvmf",
       {.firmware = Firmware::uefi, .boot = Boot::stick},
       {{{"shift", "g"}, "G"}}},
      // No GPU driver: the frame buffer that the firmware set up and GRUB passed on.
      {"FirmwareFrameBuffer",
       {.firmware = Firmware::uefi, .boot = Boot::stick, .drivers = Drivers::nogpu},
       {{{"r"}, "r"}, {{"shift", "t"}, "T"}, {{"x"}, "x"}}},
  };
}

class Screens : public testing::TestWithParam<ScreenCase> {};

TEST_P(Screens, EveryScreenAsReplays) {
  const ScreenCase& c = GetParam();
  std::string tokens;
  for (const Step& step : c.steps) {
    if (step.token.empty()) continue;
    tokens += (tokens.empty() ? "" : " ") + step.token;
  }
  const Replay expected = replay(tokens);
  ASSERT_GT(expected.frames.size(), 0u);

  Machine machine(c.setup);
  const SerialOnFailure log{machine};
  // The first pattern with no key pressed.
  ASSERT_TRUE(expectscreen(machine, expected.frames[0], "first", bootlimit));
  std::cout << c.name << ": the first pattern after " << machine.uptime().count()
            << " ms from power-on\n";
  if (c.width != 0) {
    const e2e::Image shown = machine.screen();
    EXPECT_EQ(shown.width, c.width);
    EXPECT_EQ(shown.height, c.height);
  }
  std::size_t frame = 0;
  for (const Step& step : c.steps) {
    machine.press(step.press);
    if (step.token.empty()) continue;
    ++frame;
    ASSERT_LT(frame, expected.frames.size());
    ASSERT_TRUE(expectscreen(machine, expected.frames[frame],
                             std::to_string(frame) + "-" + step.token, keylimit));
  }
  if (!c.ending) return;

  // init's question, waited for whole: the serial line may have brought part of it so far.
  const std::string prompt =
      "Press Enter to start the pattern again, or O to switch the machine off.";
  machine.press({"esc"});
  ASSERT_TRUE(machine.waitforserial("brellix-init: brellix ended with status 0", keylimit));
  ASSERT_TRUE(machine.waitforserial(prompt, keylimit));
  // brellix's closing text came before init's line, through the same serial line.
  const Replay closing = replay("Esc");
  ASSERT_FALSE(closing.out.empty());
  EXPECT_NE(withoutreturns(machine.serial()).find(closing.out), std::string::npos);
  // Enter: the pattern again, as it starts; O: the machine goes off.
  machine.press({"ret"});
  ASSERT_TRUE(expectscreen(machine, expected.frames[0], "again", keylimit, false));
  machine.press({"esc"});
  ASSERT_TRUE(machine.waitforserial(prompt, keylimit, 2));
  // The key reached init, then the machine went off, both within the one limit: which of
  // the two failed tells a lost key from a power-off that hangs.
  const auto pressed = std::chrono::steady_clock::now();
  machine.press({"o"});
  ASSERT_TRUE(machine.waitforserial("brellix-init: switching off", keylimit))
      << "init never took the O key";
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      pressed + keylimit - std::chrono::steady_clock::now());
  EXPECT_EQ(machine.waitforend(std::max(left, std::chrono::milliseconds(0))), 0)
      << "init took the O key, but the machine did not go off";
}

INSTANTIATE_TEST_SUITE_P(Boots, Screens, testing::ValuesIn(screencases()),
                         [](const auto& info) { return info.param.name; });

// No keyboard that brellix may read: one line on its error output and status 1, the
// pattern never shown.
struct KeyboardCase {
  std::string name;
  std::string settings;
  std::string mentions;  // what the line must name
};

void PrintTo(const KeyboardCase& c, std::ostream* os) {
  *os << c.name;
}

class NoKeyboard : public testing::TestWithParam<KeyboardCase> {};

TEST_P(NoKeyboard, OneLineAndStatusOne) {
  const KeyboardCase& c = GetParam();
  Machine machine({.settings = c.settings});
  const SerialOnFailure log{machine};
  ASSERT_TRUE(machine.waitforserial("brellix-init: brellix ended", bootlimit));
  const std::string serial = withoutreturns(machine.serial());
  EXPECT_NE(serial.find("brellix-init: brellix ended with status 1"), std::string::npos);
  const std::vector<std::string> lines = brellixlines(serial);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("brellix: ")) << lines[0];
  EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Boots, NoKeyboard,
                         testing::Values(
                             // The PC's keyboard port off, and no USB keyboard.
                             KeyboardCase{"NoDevice", "i8042.nokbd brellix.keyboardwait=1",
                                          "keyboard"},
                             // A user outside the input group.
                             KeyboardCase{"NotInInputGroup", "brellix.groups=video", "input"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vm
