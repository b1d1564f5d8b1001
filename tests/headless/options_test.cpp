/*
 * Hands argument lists to parse_options and checks what comes back: the options, the help and
 * version flags, and an error text that is empty for a good command line. Keys given with --keys
 * are ready in settings.keys, while those of --keys-file are drawn later through
 * settings.morekeys; allkeys joins the two so that both ways can be compared. The KeysFile tests
 * write their scripts into a temporary directory first, and the parsed result has to stay alive
 * while its keys are drawn. Tables of bad command lines check that the error names the culprit and
 * stays on one line.
 */
#include "platform/headless/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/tempdir.h"

namespace {

using headless::Adapter;
using headless::parse_options;
using Args = std::vector<std::string>;

TEST(Options, DefaultsWithOnlyTheDirectory) {
  auto parsed = parse_options({"--out", "shots"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_FALSE(parsed.help);
  const auto& o = parsed.options;
  EXPECT_EQ(o.out, "shots");
  EXPECT_TRUE(o.settings.keys.empty());
  EXPECT_FALSE(o.lastonly);
  EXPECT_EQ(o.tracefile, "");
  EXPECT_EQ(o.settings.adapter, Adapter::vga);
  // Zero stands for "not asked for" in both settings. It can't be confused with a given value,
  // since --fail-init 0 and --fail-alloc 0 are refused as errors.
  EXPECT_EQ(o.settings.failinit, 0);
  EXPECT_EQ(o.settings.failalloc, 0u);
}

TEST(Options, EveryOptionTakesItsValue) {
  // The script is a single argument that holds three keys, and -3 is taken as the value of
  // --fail-init although it starts with a dash.
  auto parsed =
      parse_options({"--keys", "R Up Esc", "--screens", "last", "--trace", "t.log", "--adapter",
                     "ega", "--fail-init", "-3", "--fail-alloc", "2", "--out", "d/e"});
  ASSERT_EQ(parsed.error, "");
  const auto& o = parsed.options;
  EXPECT_EQ(o.out, "d/e");
  ASSERT_EQ(o.settings.keys.size(), 3u);
  EXPECT_EQ(o.settings.keys[1].scan, 0x48);
  EXPECT_TRUE(o.lastonly);
  EXPECT_EQ(o.tracefile, "t.log");
  EXPECT_EQ(o.settings.adapter, Adapter::ega);
  EXPECT_EQ(o.settings.failinit, -3);
  EXPECT_EQ(o.settings.failalloc, 2u);
}

TEST(Options, ValuesMayFollowAnEqualsSignAndLookLikeOptions) {
  // The lone dash is the value of --keys, and so the key that types '-'. For --keys-file the same
  // dash means standard input.
  auto parsed = parse_options({"--out=x", "--adapter=none", "--screens=all", "--keys", "-"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.out, "x");
  EXPECT_EQ(parsed.options.settings.adapter, Adapter::none);
  EXPECT_FALSE(parsed.options.lastonly);
  ASSERT_EQ(parsed.options.settings.keys.size(), 1u);
  EXPECT_EQ(parsed.options.settings.keys[0].character, '-');
}

TEST(Options, HelpAndVersionWinOverEverythingElseBeforeTheEndOfOptions) {
  struct Case {
    Args arguments;
    bool help, version;
  };
  // None of these lines would do as a run, since an unknown option or a missing --out spoils each,
  // yet the error must stay empty. When both are asked for, help wins and the version flag stays
  // false, as the last case shows.
  const Case cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--bogus", "--help"}, true, false},
      {{"--version"}, false, true},
      {{"--out", "d", "--bogus", "--version"}, false, true},
      {{"--version", "-h"}, true, false},
  };
  for (const Case& c : cases) {
    auto parsed = parse_options(c.arguments);
    EXPECT_EQ(parsed.help, c.help) << c.arguments.back();
    EXPECT_EQ(parsed.version, c.version) << c.arguments.back();
    EXPECT_EQ(parsed.error, "");
  }
}

TEST(Options, DoubleDashEndsTheOptions) {
  auto parsed = parse_options({"--out", "d", "--keys", "R", "--"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.out, "d");
  EXPECT_EQ(parsed.options.settings.keys.size(), 1u);
  // A value may be "--" itself.
  EXPECT_EQ(parse_options({"--out", "--"}).options.out, "--");
}

// Only a screen file's name in the output directory is refused for the trace.
TEST(Options, TheTraceMayGoAnywhereButOntoAScreenFile) {
  // Near misses, each off by one thing: a longer extension, three digits instead of four, another
  // directory, or a directory below the output one. A bare 0000.png lies in the current directory,
  // not in d.
  for (const char* trace : {"d/trace", "d/0000.png.old", "d/000.png", "d/0000.pngx", "e/0000.png",
                            "0000.png", "d/sub/0000.png"}) {
    EXPECT_EQ(parse_options({"--out", "d", "--trace", trace}).error, "") << trace;
  }
}

struct BadCase {
  Args arguments;
  std::string culprit;  // what the error line must name
};

TEST(Options, EachBadCommandLineGivesOneLineNamingTheCulprit) {
  // Adapter names are matched with their case, so VGA is refused. After "--" even --help is a
  // stray argument. In the trace cases the paths are compared by the place they lead to:
  // ./d/../d/00123.attr lies in d/. There --trace also comes before --out, so the comparison can't
  // be made until both are known.
  const BadCase cases[] = {
      {{}, "--out"},
      {{"--keys", "R"}, "--out"},
      {{"--out"}, "--out"},
      {{"--out", ""}, "--out"},
      {{"--out", "d", "--keys"}, "--keys"},
      {{"--out", "d", "--keys", "R Escape"}, "Escape"},
      {{"--out", "d", "--keys", "0x12"}, "0x12"},
      {{"--out", "d", "--screens", "first"}, "first"},
      {{"--out", "d", "--screens"}, "--screens"},
      {{"--out", "d", "--trace"}, "--trace"},
      {{"--out", "d", "--adapter", "cga"}, "cga"},
      {{"--out", "d", "--adapter", "VGA"}, "VGA"},
      {{"--out", "d", "--fail-init", "3"}, "--fail-init"},
      {{"--out", "d", "--fail-init", "0"}, "--fail-init"},
      {{"--out", "d", "--fail-init", "-2x"}, "-2x"},
      {{"--out", "d", "--fail-init", "-99999999999"}, "-99999999999"},
      {{"--out", "d", "--fail-init"}, "--fail-init"},
      {{"--out", "d", "--fail-alloc", "0"}, "--fail-alloc"},
      {{"--out", "d", "--fail-alloc", "-1"}, "--fail-alloc"},
      {{"--out", "d", "--fail-alloc", "two"}, "two"},
      {{"--out", "d", "--fail-alloc", ""}, "--fail-alloc"},
      {{"--out", "d", "--frobnicate"}, "--frobnicate"},
      {{"--out", "d", "-k"}, "-k"},
      {{"--out", "d", "stray"}, "stray"},
      {{"--out", "d", "--out", "e"}, "--out"},
      {{"--out", "d", "--keys=R", "--keys", "t"}, "--keys"},
      {{"--out", "d", "--", "--help"}, "--help"},
      {{"--out", "d", "--", "--version"}, "--version"},
      {{"--out", "d", "--", "stray"}, "stray"},
      {{"--", "--out", "d"}, "--out"},
      {{"--out", "d", "--trace", "d/0000.png"}, "d/0000.png"},
      {{"--trace", "./d/../d/00123.attr", "--out", "d/"}, "00123.attr"},
      {{"--out", ".", "--trace", "0001.txt"}, "0001.txt"},
  };
  for (const BadCase& c : cases) {
    // The brackets keep an empty argument visible in the failure output: --out with an empty value
    // shows as [--out][].
    std::string line;
    for (const auto& a : c.arguments) line += "[" + a + "]";
    SCOPED_TRACE(line);
    auto parsed = parse_options(c.arguments);
    EXPECT_FALSE(parsed.help);
    EXPECT_FALSE(parsed.version);
    // No culprit in the table is empty, so this also fails when a bad line was accepted and the
    // error is "".
    EXPECT_NE(parsed.error.find(c.culprit), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
}

// Every key the run is given: those of --keys, then those read from --keys-file as they are
// taken.
std::vector<keys::Keystroke> allkeys(headless::Settings& settings) {
  // Works on a copy, so settings.keys keeps its content. The keys from morekeys are used up,
  // however, and a second call on the same settings would not return them again.
  std::vector<keys::Keystroke> keys = settings.keys;
  // Without a key file there is no source to call, so it is tested first. An empty result from it
  // marks the end of the keys.
  if (settings.morekeys) {
    while (const auto key = settings.morekeys()) keys.push_back(*key);
  }
  return keys;
}

class KeysFile : public ::testing::Test {
 protected:
  // A file in the test's directory holding `text`; its path.
  std::string file(const std::string& name, const std::string& text) {
    // Binary mode keeps "\r\n" and other bytes as the test wrote them. The stream is a temporary,
    // closed at the end of this statement, so the text is in the file before its path is returned.
    // A second call with the same name replaces the content.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }

  testsupport::TempDir dir;
};

// Longer than the block that the file is read in, so that tokens run across blocks.
std::string manylines() {
  // A line is 14 bytes, which gives 42000 bytes and 6000 keys. Since 14 does not divide a power of
  // two, block edges fall at varying places: with blocks of 4096 bytes, for example, the first
  // would come after 292 lines and 8 bytes, inside a Backspace.
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "Backspace\tKP7\n";
  return lines;
}

struct GoodFile {
  std::string text;    // what the file holds
  std::string tokens;  // the same keys for --keys
};

TEST_F(KeysFile, GivesTheKeysThatKeysGivesForTheSameTokens) {
  // Blank lines and "\r\n" only separate tokens, and a file that is empty or all white space is a
  // good script without keys, not an error.
  const GoodFile cases[] = {
      {"R Up\tKP8\n\nEsc\n", "R Up KP8 Esc"},
      {"0x4838\r\n-\r\n", "0x4838 -"},
      {"", ""},
      {" \n\t\r\n", ""},
      {manylines() + "Esc", manylines() + "Esc"},
  };
  for (const GoodFile& c : cases) {
    SCOPED_TRACE(c.tokens.substr(0, 40));
    const auto expected = parse_options({"--keys", c.tokens, "--out", "d"}).options.settings.keys;
    // Tries both spellings of the option, before and after --out. Both argument lists are built
    // before the loop body first runs, so the file is written twice under one name, each time with
    // the same text.
    for (const Args& arguments : {Args{"--keys-file", file("keys", c.text), "--out", "d"},
                                  Args{"--out", "d", "--keys-file=" + file("keys", c.text)}}) {
      auto parsed = parse_options(arguments);
      ASSERT_EQ(parsed.error, "");
      const auto keys = allkeys(parsed.options.settings);
      // Fatal, because the loop below indexes both lists by the size of one.
      ASSERT_EQ(keys.size(), expected.size());
      for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].character, expected[i].character) << i;
        EXPECT_EQ(keys[i].scan, expected[i].scan) << i;
      }
    }
  }
}

TEST_F(KeysFile, DashIsStandardInput) {
  // The file stays open while its keys are read.
  std::vector<std::unique_ptr<std::FILE, int (*)(std::FILE*)>> inputs;
  auto from_standard_input = [&](const char* text) {
    inputs.emplace_back(std::tmpfile(), std::fclose);
    std::fputs(text, inputs.back().get());
    // After the write the position is at the end of the text. Going back to the start also flushes
    // the buffered text, so a reader finds the whole script whether it uses the stream or its
    // descriptor.
    std::rewind(inputs.back().get());
    return parse_options({"--keys-file", "-", "--out", "d"}, inputs.back().get());
  };
  auto parsed = from_standard_input("R\nKP+ Esc\n");
  ASSERT_EQ(parsed.error, "");
  const auto keys = allkeys(parsed.options.settings);
  ASSERT_EQ(keys.size(), 3u);
  // The scan code shows that the keypad key was read: the '+' of the main block has the same
  // character but scan code 0x0D.
  EXPECT_EQ(keys[1].scan, 0x4E);

  const std::string error = from_standard_input("R\nKP+ Bogus\n").error;
  EXPECT_NE(error.find("'Bogus' in --keys-file - (standard input), line 2"), std::string::npos)
      << error;
}

struct BadFileCase {
  Args arguments;
  std::vector<std::string> culprits;  // what the error line must name
};

TEST_F(KeysFile, EachBadOneGivesOneLineNamingTheCulprit) {
  const std::string good = file("good", "R Esc"), bad = file("bad", "R Up\n\nEsc Bogus\nR");
  const std::string missing = (dir / "missing").string(), directory = dir.path().string();
  const BadFileCase cases[] = {
      {{"--out", "d", "--keys-file", good, "--keys", "R"}, {"--keys and --keys-file"}},
      {{"--out", "d", "--keys", "R", "--keys-file", good}, {"--keys and --keys-file"}},
      {{"--out", "d", "--keys-file", good, "--keys-file", good}, {"--keys-file given twice"}},
      {{"--out", "d", "--keys-file"}, {"--keys-file"}},
      {{"--out", "d", "--keys-file", ""}, {"--keys-file"}},
      {{"--out", "d", "--keys-file", missing}, {missing, "No such file"}},
      {{"--out", "d", "--keys-file", directory}, {directory, "directory"}},
      {{"--out", "d", "--keys-file", bad}, {"'Bogus'", bad, "line 3"}},
      // The file is read only once the rest of the command line is good.
      {{"--keys-file", bad}, {"--out"}},
  };
  for (const BadFileCase& c : cases) {
    std::string line;
    for (const auto& a : c.arguments) line += "[" + a + "]";
    SCOPED_TRACE(line);
    auto parsed = parse_options(c.arguments);
    for (const std::string& culprit : c.culprits) {
      // Each of the listed parts has to appear, in whatever order the message puts them.
      EXPECT_NE(parsed.error.find(culprit), std::string::npos) << parsed.error;
    }
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
}

// A bad token gets the message that --keys gives for it, and then where it is.
TEST_F(KeysFile, ABadTokenGetsTheMessageOfKeys) {
  const std::string fromkeys = parse_options({"--out", "d", "--keys", "R Bogus"}).error;
  const std::string fromfile =
      parse_options({"--out", "d", "--keys-file", file("keys", "R Bogus")}).error;
  // Guards the next check: any string starts with "", so without this the comparison would pass if
  // --keys had accepted the bad token.
  ASSERT_NE(fromkeys, "");
  EXPECT_TRUE(fromfile.starts_with(fromkeys)) << fromfile;
}

}  // namespace
