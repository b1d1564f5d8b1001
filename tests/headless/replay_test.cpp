// The real brellix-replay, run as a process: command line, exit statuses, standard output
// and error, the screen files and the trace. The path of the tool comes in BRELLIX_REPLAY.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/pngread.h"
#include "tests/support/process.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Ran;
using testsupport::readfile;
using testsupport::readpng;
using testsupport::TempDir;

// Drives the real tool as a child process and judges it only from outside: exit status, the two
// captured streams and the files left under shots. GoogleTest builds a new fixture for each test,
// so dir starts fresh, but several runs within one test share it. A test that lists the screens of
// a later run therefore has to clear shots when an earlier run left some there.
class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null pointer can't be assigned to a std::string. The fatal assertion leaves SetUp before
    // that, and GoogleTest then skips the test body.
    const char* path = std::getenv("BRELLIX_REPLAY");
    ASSERT_NE(path, nullptr) << "BRELLIX_REPLAY must name the brellix-replay binary";
    tool = path;
  }

  // With standard input from `infile`, when given.
  Ran run(const std::vector<std::string>& arguments, const fs::path& infile = {}) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Both streams go to fixed names in dir, so a second run in the same test uses the same two
    // files. The tests read the text from the returned Ran instead.
    return testsupport::run(
        {.argv = argv, .in = infile, .out = dir / "stdout", .err = dir / "stderr"}, 60s);
  }

  // The files in the screen directory, sorted.
  std::vector<std::string> screens() const {
    std::vector<std::string> names;
    // A directory that was never made counts as no screens, where the iterator would throw. Tests
    // of failed starts rely on this.
    if (!fs::is_directory(shots)) return names;
    for (const auto& entry : fs::directory_iterator(shots))
      names.push_back(entry.path().filename());
    // The iterator's order is unspecified. Sorted, the names can be compared with a literal list,
    // in which 0002.attr comes before 0002.png and 0002.txt.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The first line end must also be the last character. The check for empty text is needed: size()
  // - 1 would wrap round to npos, which is just what find returns there, and empty text would
  // pass.
  static bool oneline(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
  }

  std::string tool;
  TempDir dir;
  // Initialised from dir, so it must stay declared after it. The directory itself is not created
  // here; the tool has to make it.
  fs::path shots = dir / "shots";
};

TEST_F(Replay, HelpPrintsTheUsage) {
  Ran ran = run({"--help"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_NE(ran.out.find("--keys"), std::string::npos);
  EXPECT_NE(ran.out.find("--fail-alloc"), std::string::npos);
  EXPECT_EQ(ran.err, "");
}

TEST_F(Replay, ABadCommandLineRunsNothingAndNamesTheCulprit) {
  struct Case {
    std::vector<std::string> arguments;
    std::string culprit;
  };
  const std::string out = shots.string();
  // The culprit is the word the error line must contain. Valid keys ahead of a bad one don't help:
  // "R Esc Bogus" must be refused as a whole, though Esc alone would end the program.
  const Case cases[] = {
      {{"--keys", "Esc"}, "--out"},
      {{"--out", out, "--keys", "R Esc Bogus"}, "Bogus"},
      {{"--out", out, "--adapter", "cga"}, "cga"},
      {{"--out", out, "--fail-init", "5"}, "--fail-init"},
      {{"--out", out, "--fail-alloc", "0"}, "--fail-alloc"},
      {{"--out", out, "--speed", "2"}, "--speed"},
      {{"--out", out, "--trace"}, "--trace"},
      {{"--out", out, "--keys-file", (dir / "missing").string()}, "missing"},
      {{"--out", out, "--keys", "R", "--keys-file", "-"}, "--keys-file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.culprit);
    Ran ran = run(c.arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_TRUE(oneline(ran.err)) << ran.err;
    EXPECT_NE(ran.err.find(c.culprit), std::string::npos) << ran.err;
    // Not even the directory may appear. The cases share shots, so one that created it would make
    // the later ones fail too.
    EXPECT_FALSE(fs::exists(shots));
  }
}

TEST_F(Replay, EscEndsWithStatusZeroAndTheClosingText) {
  Ran ran = run({"--keys", "Esc", "--out", shots.string()});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.err, "");
  EXPECT_TRUE(ran.out.starts_with("Brellix Ver. 3.2\n\n")) << ran.out;
  EXPECT_TRUE(ran.out.ends_with("\n")) << ran.out;
  // One wait, one screen: 0000 is what was shown when Esc was read, and ending adds no other.
  EXPECT_EQ(screens(), (std::vector<std::string>{"0000.png"}));
}

TEST_F(Replay, WithoutAVgaTheOnlyOutputIsTheMessage) {
  for (const char* adapter : {"ega", "none"}) {
    SCOPED_TRACE(adapter);
    Ran ran = run({"--adapter", adapter, "--keys", "Esc", "--out", shots.string()});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "\n*** Error: No VGA 640x480 16 color available.\n");
    EXPECT_EQ(ran.err, "");
    EXPECT_TRUE(screens().empty());
  }
}

TEST_F(Replay, StartUpFailuresOnDemand) {
  Ran init = run({"--fail-init", "-3", "--keys", "Esc", "--out", shots.string()});
  EXPECT_EQ(init.status, 1);
  EXPECT_EQ(init.out, "\n*** Error: Device driver file not found.\n");

  // The message carries the size the program asked for, which the trace shows.
  fs::path trace = dir / "alloc.trace";
  // The second allocation is the one to fail. The first, of the same size, still succeeds and
  // shows up in the trace as buf1.
  Ran alloc = run(
      {"--fail-alloc", "2", "--keys", "Esc", "--out", shots.string(), "--trace", trace.string()});
  EXPECT_EQ(alloc.status, 1);
  std::smatch size;
  std::string lines = readfile(trace);
  // The size is captured from the trace rather than written here, so the test holds whatever size
  // the program asks for. Group 1 is then looked for in the message and in the first allocation's
  // line.
  ASSERT_TRUE(std::regex_search(lines, size, std::regex("\nmalloc (\\d+) -> null\n"))) << lines;
  EXPECT_EQ(alloc.out,
            "\n*** Error: Can't allocate " + size[1].str() + " bytes for text image buffer.\n");
  EXPECT_NE(lines.find("malloc " + size[1].str() + " -> buf1\n"), std::string::npos);
  // The trace must be complete down to the exit even when the program gives up early.
  EXPECT_TRUE(lines.ends_with("exit 1\n")) << lines;
  EXPECT_TRUE(screens().empty());
}

TEST_F(Replay, RunningOutOfKeysWritesThatScreenAndGivesStatusThree) {
  Ran ran = run({"--out", shots.string()});
  EXPECT_EQ(ran.status, 3);
  EXPECT_EQ(ran.out, "");
  EXPECT_TRUE(oneline(ran.err)) << ran.err;
  EXPECT_NE(ran.err.find("key"), std::string::npos) << ran.err;
  EXPECT_EQ(screens(), (std::vector<std::string>{"0000.png"}));
  auto png = readpng(shots / "0000.png");
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  // Fatal, because the lines below index the palette up to entry 12.
  ASSERT_EQ(png.palette.size(), 16u);
  EXPECT_EQ(png.palette[12].r, 0xFF);
  EXPECT_EQ(png.palette[12].g, 0x55);
  EXPECT_EQ(png.palette[6].g, 0x55);  // brown, not dark yellow
  // The first frame's grid is light grey (7) from the top-left corner.
  EXPECT_EQ(png.at(0, 0), 7);
}

TEST_F(Replay, EveryWaitHasItsScreenAndTheTextScreenItsThreeFiles) {
  // Two keys make three waits: the start, after R, and on the text page that T opens. The keys run
  // out at the third, hence status 3.
  Ran ran = run({"--keys", "R T", "--out", shots.string()});
  EXPECT_EQ(ran.status, 3);
  EXPECT_EQ(screens(), (std::vector<std::string>{"0000.png", "0001.png", "0002.attr", "0002.png",
                                                 "0002.txt"}));
  EXPECT_EQ(readpng(shots / "0000.png").at(0, 0), 7);
  EXPECT_EQ(readpng(shots / "0001.png").at(0, 0), 12);

  std::string text = readfile(shots / "0002.txt");
  std::string attr = readfile(shots / "0002.attr");
  EXPECT_TRUE(std::regex_match(text, std::regex("([^\n]{80}\n){25}")));  // all ASCII prose
  EXPECT_TRUE(std::regex_match(attr, std::regex("([0-9A-F]{160}\n){25}")));
  // A row takes 81 bytes with its line end, so 24 * 81 = 1944 is where the last row starts.
  // Counting bytes works only because this page is plain ASCII.
  EXPECT_EQ(text.substr(24 * 81, 23), "PRESS ANY KEY TO RETURN");
  EXPECT_EQ(attr.substr(0, 2), "0C");  // light red on black, the colour chosen with R
  auto png = readpng(shots / "0002.png");
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 400);
}

TEST_F(Replay, LastWritesOnlyTheLastWaitsScreenUnderItsNumber) {
  // The full run goes to a directory of its own, so that shots holds nothing but what "last"
  // writes.
  TempDir alldir;
  fs::path all = alldir / "all";
  ASSERT_EQ(run({"--keys", "R + Left", "--out", all.string()}).status, 3);
  Ran ran = run({"--keys", "R + Left", "--out", shots.string(), "--screens", "last"});
  EXPECT_EQ(ran.status, 3);
  // Three keys make four waits, numbered 0 to 3. The file keeps the number of its wait and isn't
  // renumbered from 0000.
  EXPECT_EQ(screens(), (std::vector<std::string>{"0003.png"}));
  auto last = readpng(shots / "0003.png");
  auto reference = readpng(all / "0003.png");
  ASSERT_EQ(last.error, "");
  EXPECT_TRUE(last.pixels == reference.pixels);

  // Ended by the program itself, the last screen is written too.
  fs::remove_all(shots);
  // R is read at wait 0 and Esc at wait 1, so the last screen is 0001.
  EXPECT_EQ(run({"--keys", "R Esc", "--out", shots.string(), "--screens", "last"}).status, 0);
  EXPECT_EQ(screens(), (std::vector<std::string>{"0001.png"}));
}

TEST_F(Replay, KeysFromAFileOrStandardInputAreThoseOfKeys) {
  TempDir reference;
  ASSERT_EQ(run({"--keys", "R + Left", "--out", (reference / "shots").string()}).status, 3);
  const fs::path keys = dir / "keys";
  // A line feed, a tab and a CR LF pair all separate keys; the carriage return must not stick to
  // "Left".
  std::ofstream(keys) << "R\n+\tLeft\r\n";
  struct Case {
    std::string file;
    fs::path input;  // standard input
  };
  for (const Case& c : {Case{keys.string(), {}}, Case{"-", keys}}) {
    SCOPED_TRACE(c.file);
    // Without this the second case could pass on the files of the first.
    fs::remove_all(shots);
    Ran ran = run({"--keys-file", c.file, "--out", shots.string()}, c.input);
    EXPECT_EQ(ran.status, 3) << ran.err;
    ASSERT_EQ(screens(),
              (std::vector<std::string>{"0000.png", "0001.png", "0002.png", "0003.png"}));
    for (const std::string& name : screens()) {
      SCOPED_TRACE(name);
      const auto shot = readpng(shots / name), expected = readpng(reference / "shots" / name);
      ASSERT_EQ(shot.error, "");
      // Pixels are compared, not file bytes.
      EXPECT_TRUE(shot.pixels == expected.pixels);
    }
  }
}

TEST_F(Replay, TraceHasOneLinePerOperationInOrder) {
  fs::path trace = dir / "run.trace";
  ASSERT_EQ(run({"--keys", "Esc", "--out", shots.string(), "--trace", trace.string()}).status, 0);
  std::string lines = readfile(trace);
  ASSERT_TRUE(lines.ends_with("\n"));
  EXPECT_TRUE(lines.starts_with("detectgraph -> 9 2\n")) << lines.substr(0, 200);
  // The line end in front ties the match to the start of a line. The final 27 is the ASCII code of
  // Esc.
  std::size_t key = lines.find("\nint86 22 0 -> 1 27\n");
  std::size_t close = lines.rfind("\nclosegraph\n");
  // Line feeds in printed text appear in the trace as \x0A, which keeps a printf on one line.
  std::size_t closing = lines.find("\nprintf \"Brellix Ver. 3.2\\x0A\\x0A");
  ASSERT_NE(key, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  ASSERT_NE(closing, std::string::npos);
  // The key is read first, then graphics mode is closed, and only then is the closing text
  // printed.
  EXPECT_LT(key, close);
  EXPECT_LT(close, closing);
  EXPECT_EQ(lines.find("\n\n"), std::string::npos);
}

TEST_F(Replay, AFileThatCannotBeWrittenFailsTheRun) {
  // A plain file stands where a parent directory is needed, so nothing can be created below it.
  std::ofstream(dir / "plain") << "not a directory";
  Ran blocked = run({"--keys", "Esc", "--out", (dir / "plain" / "shots").string()});
  EXPECT_EQ(blocked.status, 4);
  EXPECT_TRUE(oneline(blocked.err)) << blocked.err;
  EXPECT_NE(blocked.err.find("plain"), std::string::npos) << blocked.err;

  // The second screen's file is in the way: the run stops there.
  fs::create_directories(shots / "0001.png");
  Ran midway = run({"--keys", "R R Esc", "--out", shots.string()});
  EXPECT_EQ(midway.status, 4);
  EXPECT_TRUE(oneline(midway.err)) << midway.err;
  EXPECT_NE(midway.err.find("0001.png"), std::string::npos) << midway.err;
  EXPECT_EQ(midway.out, "");

  // The directory 0001.png is still there but doesn't matter: Esc alone writes only 0000.png, so
  // the trace is what fails.
  Ran trace =
      run({"--keys", "Esc", "--out", shots.string(), "--trace", (dir / "plain" / "t").string()});
  EXPECT_EQ(trace.status, 4);
  EXPECT_TRUE(oneline(trace.err)) << trace.err;
}

// Names and tokens with a line end, an escape sequence or a C1 control in them: the error
// line stays one line, and nothing in it is a control byte.
TEST_F(Replay, ErrorLinesShowControlBytesEscaped) {
  std::ofstream(dir / "plain") << "not a directory";
  const fs::path badkeys = dir / "badkeys";
  // The literal is split because a B straight after \x9b would be read as another hex digit. The
  // token is A, the UTF-8 bytes of the control U+009B, then B.
  std::ofstream(badkeys) << "R A\xc2\x9b"
                            "B Esc";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string shown;  // how the culprit appears
  };
  const std::string out = shots.string();
  // Line feed and carriage return are shown as \n and \r, other control bytes as \x with two
  // lowercase digits. The file name's case has no opening quote because the directory's path comes
  // before it.
  const Case cases[] = {
      {{"--out", out, "--keys", "R \x1b[31mX"}, 2, "'\\x1b[31mX'"},
      {{"--out", out, "--keys-file", (dir / "no\nsuch").string()}, 2, "no\\nsuch'"},
      {{"--out", out, "--keys-file", badkeys.string()}, 2, "'A\\xc2\\x9bB'"},
      {{"--out", out, "--speed\r\x9b"}, 2, "'--speed\\r\\x9b'"},
      {{"--out", (dir / "plain" / "a\nb").string(), "--keys", "Esc"}, 4, "a\\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Ran ran = run(c.arguments);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_TRUE(oneline(ran.err)) << ran.err;
    EXPECT_NE(ran.err.find(c.shown), std::string::npos) << ran.err;
    // Stops short of the last byte, the one line end that oneline has already allowed.
    for (std::size_t i = 0; i + 1 < ran.err.size(); ++i) {
      const auto byte = static_cast<unsigned char>(ran.err[i]);
      // The range from 0x80 to 0x9F catches a C1 control both as a lone byte and as the second
      // byte of its UTF-8 form.
      EXPECT_FALSE(byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0))
          << "byte " << int(byte) << " at " << i << " of " << ran.err;
    }
  }
}

TEST_F(Replay, ExistingFilesAreOverwritten) {
  fs::create_directories(shots);
  std::ofstream(shots / "0000.png") << "stale";
  EXPECT_EQ(run({"--keys", "Esc", "--out", shots.string()}).status, 0);
  // The old content is no PNG, so reading without an error proves that it was replaced.
  EXPECT_EQ(readpng(shots / "0000.png").error, "");
}

}  // namespace
