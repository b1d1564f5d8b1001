// The keyboard of the real brellix on a private X server: keys pressed by keycode with
// xdotool, as a person's fingers press them, and every keystroke the program reads
// (BRELLIX_REPORT_KEYS) compared with the one that key must give, besides the screens.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys/names.h"
#include "tests/e2e/environment.h"
#include "tests/e2e/session.h"
#include "tests/e2e/xserver.h"
#include "tests/e2e/xtest.h"
#include "tests/support/process.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The keycodes of the server's keyboard (evdev's, as Xvfb has them), by the key's place.
namespace keycode {
const char *shift = "50", *altgr = "108", *numlock = "77", *tab = "23", *minus = "20",
           *equals = "21", *digit8 = "17";
const char *up = "111", *down = "116", *left = "113", *right = "114";
const char *kp8 = "80", *kp2 = "88", *kp4 = "83", *kp6 = "85", *kpplus = "86", *kpminus = "82",
           *kpstar = "63";
}  // namespace keycode

// The keycode of the key that types this character on a US keyboard.
const char* letterkey(char letter) {
  static const std::map<char, const char*> codes{
      {'a', "38"}, {'b', "56"}, {'c', "54"}, {'f', "41"}, {'g', "42"}, {'m', "58"}, {'q', "24"},
      {'r', "27"}, {'w', "25"}, {'x', "53"}, {'y', "29"}, {'z', "52"}, {';', "47"}, {'0', "19"}};
  return codes.at(letter);
}

// What one press sends, as xdotool commands each as fast as it goes.
std::vector<std::string> tap(const char* code) {
  return {"key", "--delay", "0", code};
}
std::vector<std::string> shifted(const char* code) {
  return {"keydown", "--delay", "0",     keycode::shift, "key", "--delay",
          "0",       code,      "keyup", "--delay",      "0",   keycode::shift};
}

// The keystroke the program must read for a replay token (a key's name or a raw 0xHHHH).
keys::Keystroke keystroke(const std::string& token) {
  if (token.rfind("0x", 0) == 0) return keys::fromword(std::stoul(token, nullptr, 16));
  const std::optional<keys::Keystroke> key = keys::named(token);
  if (!key) throw std::invalid_argument("no key is named " + token);
  return *key;
}

// The keystrokes that brellix reported reading, in order.
std::vector<std::string> reportedkeys(const std::string& err) {
  std::vector<std::string> keys;
  const std::regex line(R"(^brellix: key (0x[0-9A-F]{4})$)");
  std::istringstream lines(err);
  std::smatch found;
  for (std::string text; std::getline(lines, text);) {
    if (std::regex_match(text, found, line)) keys.push_back(found[1]);
  }
  return keys;
}

// Standard error without the keystroke lines, for a failure's message.
std::string otherlines(const std::string& err) {
  std::string out;
  std::istringstream lines(err);
  for (std::string text; std::getline(lines, text);) {
    if (text.rfind("brellix: key ", 0) != 0) out += text + "\n";
  }
  return out;
}

// Every keystroke read must be the expected one, in order: a wrong one is named with its
// place and the keys around it, and all are counted.
void expectkeys(const std::vector<std::string>& read, const std::vector<std::string>& tokens) {
  std::vector<std::string> expected;
  for (const std::string& token : tokens) expected.push_back(keys::describe(keystroke(token)));
  std::size_t wrong = 0, first = 0;
  for (std::size_t i = 0; i < std::min(read.size(), expected.size()); ++i) {
    if (read[i] == expected[i]) continue;
    if (wrong++ == 0) first = i;
  }
  EXPECT_EQ(read.size(), expected.size()) << "keystrokes read";
  if (wrong == 0) return;
  std::ostringstream context;
  for (std::size_t i = first >= 3 ? first - 3 : 0; i < std::min(expected.size(), first + 4); ++i) {
    context << "\n  " << i << ": " << tokens[i] << " " << expected[i] << " read "
            << (i < read.size() ? read[i] : "nothing");
  }
  ADD_FAILURE() << wrong << " of " << expected.size() << " keystrokes wrong, the first at " << first
                << ":" << context.str();
}

// One thing a person types: the presses, and the replay tokens of the keystrokes they give
// (none for Num Lock). Keypad arrows give the digit with Num Lock or with Shift, not both.
struct Unit {
  std::vector<std::string> presses;
  std::vector<std::string> tokens;
};

Unit letter(char c) {
  return {tap(letterkey(c)), {std::string(1, c)}};
}
Unit capital(char c) {
  return {shifted(letterkey(c)), {std::string(1, static_cast<char>(c - 'a' + 'A'))}};
}

struct Arrow {
  const char *keypad, *grey, *name, *digitname;
};
const Arrow arrows[] = {{keycode::kp8, keycode::up, "Up", "KP8"},
                        {keycode::kp2, keycode::down, "Down", "KP2"},
                        {keycode::kp4, keycode::left, "Left", "KP4"},
                        {keycode::kp6, keycode::right, "Right", "KP6"}};

// A mix of everything the command loop reads, chosen at random: letters and capitals, the
// grid and reset keys of both blocks, the grey arrows with and without Shift, the keypad arrows
// with Num Lock on and off and with Shift, Num Lock itself, and capitals around a Tab, which a
// Shift held too long turns into back-tab.
class Mix {
 public:
  explicit Mix(unsigned seed) : random_(seed) {}

  Unit next() {
    const char* letters = "bgcrmywf";
    const char pick = letters[random_() % 8];
    const Arrow& arrow = arrows[random_() % 4];
    switch (random_() % 12) {
      case 0:
      case 1:
        return letter(pick);
      case 2:
      case 3:
        return capital(pick);
      case 4: {
        Unit u = capital('b');
        u.presses.insert(u.presses.end(), {"key", "--delay", "0", keycode::tab});
        u.tokens.push_back("Tab");
        const Unit g = capital('g');
        u.presses.insert(u.presses.end(), g.presses.begin(), g.presses.end());
        u.tokens.push_back("G");
        return u;
      }
      case 5: {
        const int which = random_() % 6;
        if (which == 0) return {tap(keycode::minus), {"-"}};
        if (which == 1) return {shifted(keycode::equals), {"+"}};
        if (which == 2) return {shifted(keycode::digit8), {"*"}};
        if (which == 3) return {tap(keycode::kpminus), {"KP-"}};
        if (which == 4) return {tap(keycode::kpplus), {"KP+"}};
        return {tap(keycode::kpstar), {"KP*"}};
      }
      case 6:
        if (random_() % 2) return {shifted(arrow.grey), {arrow.digitname}};
        return {tap(arrow.grey), {arrow.name}};
      case 7:
      case 8:
        return {tap(arrow.keypad), {numlock_ ? arrow.digitname : arrow.name}};
      case 9:
      case 10:
        return {shifted(arrow.keypad), {numlock_ ? arrow.name : arrow.digitname}};
      default:
        numlock_ = !numlock_;
        return {tap(keycode::numlock), {}};
    }
  }

 private:
  std::mt19937 random_;
  bool numlock_ = false;  // as the server starts
};

// Units from the mix until they give at least `count` keystrokes.
std::vector<Unit> typing(Mix& mix, std::size_t count) {
  std::vector<Unit> units;
  for (std::size_t tokens = 0; tokens < count; tokens += units.back().tokens.size()) {
    units.push_back(mix.next());
  }
  return units;
}

// Everything the units type, in order: their presses and the tokens of their keystrokes.
Unit joined(const std::vector<Unit>& units) {
  Unit all;
  for (const Unit& u : units) {
    all.presses.insert(all.presses.end(), u.presses.begin(), u.presses.end());
    all.tokens.insert(all.tokens.end(), u.tokens.begin(), u.tokens.end());
  }
  return all;
}

// The replay script of these keystrokes, then Esc.
std::string scriptof(const std::vector<std::string>& tokens) {
  std::string script;
  for (const std::string& token : tokens) script += token + " ";
  return script + "Esc";
}

unsigned seedfromenvironment() {
  const char* given = std::getenv("E2E_SEED");
  const unsigned seed = given ? std::strtoul(given, nullptr, 10) : std::random_device{}();
  testing::Test::RecordProperty("seed", std::to_string(seed));
  std::printf("seed %u (E2E_SEED=%u repeats this run)\n", seed, seed);
  return seed;
}

// 1,000 keystrokes in bursts of about 100, each burst as fast as xdotool sends it: every
// keystroke arrives, in order, with the character its key and the shift and lock states
// of the moment give; so the last screen is replay's for the same keys.
TEST(Keys, ThousandFastKeysEachAsTyped) {
  Mix mix(seedfromenvironment());
  const std::vector<Unit> units = typing(mix, 1000);
  std::vector<std::vector<std::string>> bursts;
  for (const Unit& u : units) {
    if (bursts.empty() || bursts.back().size() > 600) bursts.emplace_back();
    bursts.back().insert(bursts.back().end(), u.presses.begin(), u.presses.end());
  }
  std::vector<std::string> tokens = joined(units).tokens;
  const Replay expected = replay(scriptof(tokens), "last");
  ASSERT_EQ(expected.status, 0);
  ASSERT_EQ(expected.frames.size(), 1u);

  XServer x(640, 480);
  Running run(x, {{"BRELLIX_REPORT_KEYS", "1"}});
  expectscreen(x, onscreen(replay("").frames.at(0)), "start");
  for (const std::vector<std::string>& burst : bursts) xdotool(x, burst);
  expectscreen(x, onscreen(expected.frames[0]), "last", 60s);
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(10s), 0) << otherlines(run.err());
  EXPECT_EQ(run.out(), expected.out);
  tokens.push_back("Esc");
  expectkeys(reportedkeys(run.err()), tokens);
}

// Bursts sent through XTest in one go, as fast as the server takes them, three rounds with
// seeds one apart: every keystroke read is the one its key gives with the shift and lock
// states of its own press, however many wait in the queue behind the window's presents;
// and the same for a burst that starts the moment the program's start-up line is out, so
// that the first keystroke after the window appears is as right as the thousandth.
struct Burst {
  const char* name;
  std::size_t keystrokes;
  bool atstart;  // sent as soon as the start-up line is out, not after the first screen
};

void PrintTo(const Burst& b, std::ostream* os) {
  *os << b.name;
}

class Bursts : public testing::TestWithParam<Burst> {};

TEST_P(Bursts, EveryKeystrokeAsTyped) {
  const Burst& b = GetParam();
  const unsigned seed = seedfromenvironment();
  for (unsigned round = 0; round < 3 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed + round));
    std::printf("round %u: seed %u\n", round, seed + round);
    Mix mix(seed + round);
    auto [presses, tokens] = joined(typing(mix, b.keystrokes));
    const Replay expected = replay(scriptof(tokens), "last");
    ASSERT_EQ(expected.status, 0);
    ASSERT_EQ(expected.frames.size(), 1u);

    XServer x(640, 480);
    Running run(x, {{"BRELLIX_REPORT_KEYS", "1"}});
    if (b.atstart) {
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (run.err().find("brellix: display") == std::string::npos &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
      }
      ASSERT_NE(run.err().find("brellix: display"), std::string::npos) << run.err();
    } else {
      expectscreen(x, onscreen(replay("").frames.at(0)), "start");
    }
    std::string reason;
    ASSERT_TRUE(xtestkeys(x, presses, reason)) << reason;
    expectscreen(x, onscreen(expected.frames[0]), "last", 60s);
    xdotool(x, {"key", "Escape"});
    EXPECT_EQ(run.process->wait(10s), 0) << otherlines(run.err());
    EXPECT_EQ(run.out(), expected.out);
    tokens.push_back("Esc");
    expectkeys(reportedkeys(run.err()), tokens);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, Bursts,
                         testing::Values(Burst{"ThousandAtFullSpeed", 1000, false},
                                         Burst{"TwoHundredAtTheStart", 200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys pressed one at a time, each screen after a keystroke compared with replay's for the
// same tokens, and every keystroke read compared with the token's; then Esc.
struct Step {
  std::vector<std::string> presses;
  std::string token;  // the keystroke it must give; empty: none (a lock)
};

void typeonebyone(XServer& x, const std::vector<Step>& steps) {
  std::vector<std::string> tokens;
  for (const Step& step : steps) {
    if (!step.token.empty()) tokens.push_back(step.token);
  }
  const Replay expected = replay(scriptof(tokens));
  ASSERT_EQ(expected.status, 0);
  ASSERT_EQ(expected.frames.size(), tokens.size() + 1);

  Running run(x, {{"BRELLIX_REPORT_KEYS", "1"}});
  std::size_t frame = 0;
  expectscreen(x, onscreen(expected.frames[frame]), "start");
  for (const Step& step : steps) {
    xdotool(x, step.presses);
    if (step.token.empty()) continue;
    ++frame;
    expectscreen(x, onscreen(expected.frames[frame]),
                 "frame" + std::to_string(frame) + "-after-" + step.token);
    if (testing::Test::HasFailure()) break;
  }
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(10s), 0) << otherlines(run.err());
  EXPECT_EQ(run.out(), expected.out);
  tokens.push_back("Esc");
  expectkeys(reportedkeys(run.err()), tokens);
}

// A keyboard without a keypad moves the bar with Shift and the grey arrows, with Num Lock
// on or off; the grey arrows alone move the legend box.
TEST(Keys, ShiftWithTheGreyArrowsMovesTheBar) {
  std::vector<Step> steps;
  for (const Arrow& arrow : arrows) {
    steps.push_back({shifted(arrow.grey), arrow.digitname});
    steps.push_back({tap(arrow.grey), arrow.name});
  }
  steps.push_back({tap(keycode::numlock), ""});
  for (const Arrow& arrow : arrows) steps.push_back({shifted(arrow.grey), arrow.digitname});
  steps.push_back({tap(keycode::up), "Up"});
  XServer x(640, 480);
  typeonebyone(x, steps);
}

// Another layout on the server: the letters it types are the program's letters, with the
// scan code of the key's place; the arrows and the keypad stay as they were.
// A layout whose letters code page 437 lacks (Cyrillic) gives the US letters of their places,
// with Shift as usual; so does a dead key's letter that the PC cannot show.
struct Layout {
  std::vector<std::string> names;              // for setxkbmap: the layout and its variant
  std::vector<std::pair<char, char>> letters;  // what the program reads, on the key that types
                                               // what on a US keyboard
  char altgrat;                                // the US key on which AltGr types...
  unsigned char altgrgives;                    // ...this character of code page 437 (0: none)
  std::vector<Step> extra = {};                // steps of the layout's own
};

std::string nameof(const Layout& l) {
  std::string name;
  for (const std::string& part : l.names) name += (name.empty() ? "" : "_") + part;
  return name;
}

void PrintTo(const Layout& l, std::ostream* os) {
  *os << nameof(l);
}

class Layouts : public testing::TestWithParam<Layout> {};

TEST_P(Layouts, TypeTheirLettersAndLeaveArrowsAndKeypad) {
  const Layout& layout = GetParam();
  XServer x(640, 480);
  std::vector<std::string> setxkbmap{"setxkbmap"};
  setxkbmap.insert(setxkbmap.end(), layout.names.begin(), layout.names.end());
  const testsupport::Ran set =
      testsupport::run({.argv = setxkbmap, .env = environment({{"DISPLAY", x.name()}})}, 30s);
  ASSERT_EQ(set.status, 0) << "setxkbmap " << nameof(layout)
                           << " failed: it and the layouts come with x11-xkb-utils and xkb-data";
  std::vector<Step> steps;
  for (const auto& [typed, us] : layout.letters) {
    const std::uint8_t scan = keystroke(std::string(1, us)).scan;
    const auto capital = static_cast<char>(typed - 'a' + 'A');
    steps.push_back({tap(letterkey(us)), keys::describe({static_cast<std::uint8_t>(typed), scan})});
    steps.push_back(
        {shifted(letterkey(us)), keys::describe({static_cast<std::uint8_t>(capital), scan})});
  }
  // AltGr (the right Alt key there) types a character and is no Alt.
  if (layout.altgrgives != 0) {
    steps.push_back(
        {{"keydown", "--delay", "0", keycode::altgr, "key", "--delay", "0",
          letterkey(layout.altgrat), "keyup", "--delay", "0", keycode::altgr},
         keys::describe({layout.altgrgives, keystroke(std::string(1, layout.altgrat)).scan})});
  }
  steps.insert(steps.end(), layout.extra.begin(), layout.extra.end());
  steps.push_back({tap(keycode::up), "Up"});
  steps.push_back({shifted(keycode::left), "KP4"});
  steps.push_back({tap(keycode::kp2), "Down"});
  steps.push_back({shifted(keycode::kp6), "KP6"});
  steps.push_back({tap(keycode::numlock), ""});
  steps.push_back({tap(keycode::kp8), "KP8"});
  steps.push_back({tap(keycode::kpplus), "KP+"});
  steps.push_back({tap(keycode::kpminus), "KP-"});
  typeonebyone(x, steps);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Layouts,
    testing::Values(
        Layout{{"de"},
               {{'y', 'z'}, {'z', 'y'}, {'q', 'q'}, {'a', 'a'}, {'w', 'w'}, {'m', 'm'}},
               'q',
               '@'},
        Layout{{"fr"},
               {{'y', 'y'}, {'z', 'w'}, {'q', 'a'}, {'a', 'q'}, {'w', 'z'}, {'m', ';'}},
               '0',
               '@'},
        // Cyrillic letters: the US letters of their places; no AltGr there.
        Layout{{"ru"},
               {{'r', 'r'}, {'f', 'f'}, {'b', 'b'}, {'g', 'g'}, {'m', 'm'}, {'y', 'y'}, {'w', 'w'}},
               'q',
               0},
        // The apostrophe is a dead key: ' then r makes an r with an acute, which the PC lacks,
        // so the r key gives its r; the dead key itself, typing nothing, its apostrophe.
        Layout{{"us", "intl"},
               {{'r', 'r'}, {'c', 'c'}, {'y', 'y'}, {'q', 'q'}},
               'q',
               0x84,  // a with diaeresis
               {{tap("48"), "0x2827"}, {tap(letterkey('r')), "0x1372"}}}),
    [](const auto& info) { return nameof(info.param); });

}  // namespace
}  // namespace e2e
