/*
 * Checks how command-line arguments and environment variables combine into one
 * interactive::Command: an action, an error text and the settings. The tests go through parse,
 * which gives the parser a lookup over a map in place of the process's environment. Two tables
 * drive the accepted lines and the mistakes, and shown labels a failing row by its arguments. An
 * accepted line leaves the error empty, while a mistake puts a single line there.
 */
#include "platform/interactive/commandline.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using Environment = std::map<std::string, std::string>;

// The lookup answers null for a name that is not in the map, as getenv does, so an unset variable
// differs from an empty one. The pointers it returns point into the caller's map, which for a
// braced or default argument lives only until the calling statement ends.
interactive::Command parse(const Args& arguments, const Environment& environment = {}) {
  return interactive::parse_command_line(arguments, [&](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

// Brackets keep the argument boundaries visible: {"--display", "1"} becomes [--display][1], while
// {"--display=1"} becomes [--display=1]. An empty argument shows as [].
std::string shown(const Args& arguments) {
  std::string line;
  for (const std::string& a : arguments) line += "[" + a + "]";
  return line;
}

// BRELLIX_MODE is left out of the map, so realmode must stay false while the two given variables
// take effect.
TEST(CommandLine, NoArgumentsRunWithTheEnvironmentsSettings) {
  const interactive::Command c = parse({}, {{"BRELLIX_DISPLAY", "1"}, {"BRELLIX_WINDOW", "1"}});
  EXPECT_EQ(c.action, interactive::Command::run);
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.settings.display, 1);
  EXPECT_TRUE(c.settings.window);
  EXPECT_FALSE(c.settings.realmode);
}

// One accepted command line and its outcome. There is no field for the error because it must be
// empty for every row.
struct Good {
  Args arguments;
  Environment environment;
  interactive::Command::Action action;
  int display;
  bool window, realmode;
  std::size_t complaints;  // about the environment's values that still count
};

// An option counts as given even when its value equals the default: --display 0 must beat
// BRELLIX_DISPLAY=4, so the parser cannot judge from the value 0 alone whether the option was
// there. Both spellings, "--display 2" and "--display=3", are covered, and a closing "--" with
// nothing after it is accepted.
TEST(CommandLine, OptionsSetTheirSettingsAndWinOverTheirVariables) {
  const Good cases[] = {
      {{"--display", "2"}, {}, interactive::Command::run, 2, false, false, 0},
      {{"--display=3", "--window"}, {}, interactive::Command::run, 3, true, false, 0},
      {{"--mode", "640x480"}, {}, interactive::Command::run, 0, false, true, 0},
      {{"--mode=640x480", "--"}, {}, interactive::Command::run, 0, false, true, 0},
      {{"--display", "0"},
       {{"BRELLIX_DISPLAY", "4"}},
       interactive::Command::run,
       0,
       false,
       false,
       0},
      // The variable's bad value does not matter once the option says what it would.
      {{"--display", "1"},
       {{"BRELLIX_DISPLAY", "x"}},
       interactive::Command::run,
       1,
       false,
       false,
       0},
      {{"--window"}, {{"BRELLIX_WINDOW", "yes"}}, interactive::Command::run, 0, true, false, 0},
      {{"--mode", "640x480"},
       {{"BRELLIX_MODE", "1x1"}},
       interactive::Command::run,
       0,
       false,
       true,
       0},
      // The others are still read, and complained of.
      {{"--window"}, {{"BRELLIX_DISPLAY", "x"}}, interactive::Command::run, 0, true, false, 1},
      {{"--list-displays"},
       {{"BRELLIX_DISPLAY", "2"}},
       interactive::Command::list_displays,
       2,
       false,
       false,
       0},
  };
  for (const Good& g : cases) {
    SCOPED_TRACE(shown(g.arguments));
    const interactive::Command c = parse(g.arguments, g.environment);
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(c.action, g.action);
    EXPECT_EQ(c.settings.display, g.display);
    EXPECT_EQ(c.settings.window, g.window);
    EXPECT_EQ(c.settings.realmode, g.realmode);
    EXPECT_EQ(c.settings.complaints.size(), g.complaints);
  }
}

// The console's options: a rate for the real mode, the back-end, the keyboard layout.
TEST(CommandLine, RateBackEndAndLayout) {
  const interactive::Command rate =
      parse({"--mode", "640x480@75"}, {{"BRELLIX_MODE", "640x480@60"}});
  EXPECT_EQ(rate.error, "");
  EXPECT_TRUE(rate.settings.realmode);
  EXPECT_EQ(rate.settings.refresh, 75);
  // The option replaces the variable's whole value, rate included: 640x480 without a rate gives
  // refresh 0, not the 60 from BRELLIX_MODE.
  EXPECT_EQ(parse({"--mode=640x480"}, {{"BRELLIX_MODE", "640x480@60"}}).settings.refresh, 0);

  // The setting has three states: no value when neither option nor variable speaks, true from
  // --console, false from BRELLIX_CONSOLE=0. Comparing the optional with true or false also fails
  // when it is empty.
  EXPECT_FALSE(parse({}).settings.console.has_value());
  EXPECT_EQ(parse({"--console"}).settings.console, true);
  EXPECT_EQ(parse({"--console"}, {{"BRELLIX_CONSOLE", "0"}}).settings.console, true);
  EXPECT_EQ(parse({}, {{"BRELLIX_CONSOLE", "0"}}).settings.console, false);

  const interactive::Command layout =
      parse({"--keyboard", "de:nodeadkeys"}, {{"BRELLIX_KEYBOARD", "fr"}});
  // An ASSERT, since the next check dereferences the optional, which is undefined when it holds
  // nothing.
  ASSERT_TRUE(layout.settings.keyboard.has_value());
  EXPECT_EQ(*layout.settings.keyboard, (interactive::Layout{"de", "nodeadkeys"}));
  EXPECT_EQ(parse({}, {{"BRELLIX_KEYBOARD", "fr"}}).settings.keyboard,
            (interactive::Layout{"fr", ""}));
}

// The parser cannot stop at the first mistake: "--display x" is an error by itself, yet a later
// --version still wins and gives its action. After "--" the word --help is a plain argument, and
// the table of mistakes below expects an error for it.
TEST(CommandLine, HelpAndVersionWinOverMistakesBeforeTheEndOfOptions) {
  EXPECT_EQ(parse({"--help"}).action, interactive::Command::help);
  EXPECT_EQ(parse({"-h"}).action, interactive::Command::help);
  EXPECT_EQ(parse({"--bogus", "--help"}).action, interactive::Command::help);
  EXPECT_EQ(parse({"--version"}).action, interactive::Command::version);
  EXPECT_EQ(parse({"--display", "x", "--version"}).action, interactive::Command::version);
  EXPECT_EQ(parse({"--version", "--help"}).action, interactive::Command::help);
  EXPECT_EQ(parse({"--version"}).error, "");
}

// One refused command line, parsed with an empty environment so that the mistake can only come
// from the arguments.
struct Bad {
  Args arguments;
  std::string culprit;  // what the line must name
};

// Names are not abbreviated: --list is unknown although --list-displays exists. The argument after
// --display is taken as its value even when it starts with a dash, so -1 is reported as a bad
// value and not as an unknown option. 99999999999 is too large for a 32-bit int and must be
// refused, not wrapped. Giving an option twice is a mistake even in two spellings, as in
// "--display 1 --display=2".
TEST(CommandLine, EachMistakeGivesOneLineNamingIt) {
  const Bad cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-w"}, "unknown option '-w'"},
      {{"--list"}, "unknown option '--list'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--", "x"}, "unexpected argument 'x'"},
      {{"--display"}, "--display needs a value"},
      {{"--display", "-1"}, "'-1' for --display"},
      {{"--display", "one"}, "'one' for --display"},
      {{"--display="}, "'' for --display"},
      {{"--display", "99999999999"}, "'99999999999' for --display"},
      {{"--mode", "800x600"}, "'800x600' for --mode"},
      {{"--mode"}, "--mode needs a value"},
      {{"--mode", "640x480@"}, "'640x480@' for --mode"},
      {{"--mode", "640x480@0"}, "'640x480@0' for --mode"},
      {{"--mode", "640x480@-60"}, "'640x480@-60' for --mode"},
      {{"--mode", "640x480@75Hz"}, "'640x480@75Hz' for --mode"},
      {{"--mode", "640x480x75"}, "'640x480x75' for --mode"},
      {{"--console=1"}, "--console takes no value"},
      {{"--keyboard"}, "--keyboard needs a value"},
      {{"--keyboard", "../de"}, "'../de' for --keyboard"},
      {{"--keyboard", "de:"}, "'de:' for --keyboard"},
      {{"--keyboard", ":de"}, "':de' for --keyboard"},
      {{"--keyboard", "de(nodeadkeys)"}, "'de(nodeadkeys)' for --keyboard"},
      {{"--window=1"}, "--window takes no value"},
      {{"--window", "--window"}, "--window given twice"},
      {{"--display", "1", "--display=2"}, "--display given twice"},
      {{"--bad\x1b[2J"}, "'--bad\\x1b[2J'"},
      {{"--display", "1\n2"}, "'1\\n2'"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(shown(b.arguments));
    const interactive::Command c = parse(b.arguments);
    // The action stays at run after a mistake, so a caller has to look at the error before acting
    // on it.
    EXPECT_EQ(c.action, interactive::Command::run);
    EXPECT_NE(c.error.find(b.culprit), std::string::npos) << c.error;
    // The argument "1\n2" holds a real line break; it must appear as a backslash and an n, or the
    // message would span two lines.
    EXPECT_EQ(c.error.find('\n'), std::string::npos) << c.error;
  }
}

}  // namespace
