// How brellix ends other than by Esc, and with standard output or error closed, full or
// failing: always as Esc ends it (the closing text, status 0), at once, with the window gone
// before the closing text is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/e2e/session.h"
#include "tests/e2e/xserver.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

enum class How { closewindow, destroywindow, signal };

struct Ending {
  const char* name;
  How how;
  int signal;  // for How::signal
  bool textscreen;
};

void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

class Ends : public testing::TestWithParam<Ending> {};

// From the end on every key read is Esc: the text screen's and the command loop's.
TEST_P(Ends, LikeEsc) {
  const Ending& e = GetParam();
  const Replay expected = replay(e.textscreen ? "t Esc Esc" : "Esc");
  ASSERT_EQ(expected.status, 0);
  XServer x(640, 480);
  Running run(x);
  expectscreen(x, onscreen(expected.frames[0]), "pattern");
  if (e.textscreen) {
    xdotool(x, {"key", "t"});
    expectscreen(x, onscreen(expected.frames[1]), "textscreen");
  }
  switch (e.how) {
    case How::closewindow:
      ASSERT_TRUE(x.closewindow("Brellix"));
      break;
    case How::destroywindow: {
      const unsigned long window = x.findwindow("Brellix");
      ASSERT_NE(window, 0u);
      xdotool(x, {"windowclose", std::to_string(window)});
      break;
    }
    case How::signal:
      run.process->signal(e.signal);
      break;
  }
  EXPECT_EQ(run.process->wait(2s), 0) << run.err();
  EXPECT_EQ(run.out(), expected.out);
}

INSTANTIATE_TEST_SUITE_P(
    Brellix, Ends,
    testing::Values(Ending{"WindowClosed", How::closewindow, 0, false},
                    Ending{"WindowClosedOnTextScreen", How::closewindow, 0, true},
                    Ending{"WindowDestroyed", How::destroywindow, 0, false},
                    Ending{"WindowDestroyedOnTextScreen", How::destroywindow, 0, true},
                    Ending{"Interrupted", How::signal, SIGINT, false},
                    Ending{"InterruptedOnTextScreen", How::signal, SIGINT, true},
                    Ending{"Terminated", How::signal, SIGTERM, false},
                    Ending{"TerminatedOnTextScreen", How::signal, SIGTERM, true},
                    Ending{"HungUp", How::signal, SIGHUP, false},
                    Ending{"Quit", How::signal, SIGQUIT, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard output or error closed or failing: Esc ends the program within 2 s (a limit
// against a hang, not a figure of speed), and a closing text that cannot be written is a
// failure with a message.
struct Outputs {
  const char* name;
  Streams streams;
  int status;
  const char* message;  // on standard error, or null
  bool closingtext;     // standard output holds the closing text
};

void PrintTo(const Outputs& c, std::ostream* os) {
  *os << c.name;
}

class Output : public testing::TestWithParam<Outputs> {};

TEST_P(Output, EscEndsAtOnce) {
  const Outputs& o = GetParam();
  const Replay expected = replay("Esc");
  XServer x(640, 480);
  Running run(x, {}, o.streams);
  expectscreen(x, onscreen(expected.frames[0]), "pattern");
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(2s), o.status) << run.err();
  if (o.message) {
    EXPECT_NE(run.err().find(o.message), std::string::npos) << run.err();
  }
  if (o.closingtext) {
    EXPECT_EQ(run.out(), expected.out);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Brellix, Output,
    testing::Values(Outputs{"StandardOutputClosed", {.redirection = ">&-"}, 0, nullptr, false},
                    Outputs{"StandardErrorClosed", {.redirection = "2>&-"}, 0, nullptr, true},
                    Outputs{"StandardOutputFull",
                            {.out = "/dev/full"},
                            1,
                            "brellix: standard output cannot be written: No space left on device",
                            false}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard output a pipe that nobody reads and that is already full: Esc takes the window
// away at once, the closing text then waits for the pipe, and SIGTERM ends that wait.
TEST(Brellix, BlockedOutputNeitherFreezesTheWindowNorHoldsOffASignal) {
  testsupport::TempDir folder;
  const std::string fifo = (folder / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'x');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  const Replay expected = replay("Esc");
  XServer x(640, 480);
  Running run(x, {}, {.out = fifo});
  expectscreen(x, onscreen(expected.frames[0]), "pattern");
  xdotool(x, {"key", "Escape"});
  EXPECT_TRUE(windowgone(x, "Brellix", 2s)) << "the window is still up after Esc";
  run.process->signal(SIGTERM);
  EXPECT_TRUE(run.process->wait(2s).has_value()) << "SIGTERM did not end it within 2 s";
  EXPECT_TRUE(windowgone(x, "Brellix", 0s));
  close(filler);
  close(reader);
}

// Standard output a pipe whose reader goes away while the pattern shows: the closing text
// cannot be written, which is said on standard error with status 1, as for any other failed
// write, and not the silent end by SIGPIPE.
TEST(Brellix, OutputToAPipeWithoutAReaderIsAFailureWithAMessage) {
  testsupport::TempDir folder;
  const std::string fifo = (folder / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Not inherited: the X server and brellix itself would hold the pipe's reading end open.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const Replay expected = replay("Esc");
  XServer x(640, 480);
  Running run(x, {}, {.out = fifo});
  expectscreen(x, onscreen(expected.frames[0]), "pattern");
  close(reader);
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(2s), 1) << run.err();
  EXPECT_NE(run.err().find("brellix: standard output cannot be written: Broken pipe"),
            std::string::npos)
      << run.err();
}

// The X server killed under it: status 1, and every line on standard error, Xlib's reports
// among them, with the program's prefix.
TEST(Brellix, KilledServerEndsWithStatus1AndItsOwnLines) {
  XServer x(640, 480);
  Running run(x);
  expectscreen(x, onscreen(replay("").frames.at(0)), "pattern");
  x.kill();
  EXPECT_EQ(run.process->wait(5s), 1) << run.err();
  const std::string err = run.err();
  EXPECT_NE(err.find("brellix: the connection to the X server"), std::string::npos) << err;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("brellix: ", 0), 0u) << line;
  }
  EXPECT_EQ(run.out(), "");
}

}  // namespace
}  // namespace e2e
