// How brellix ends other than by Esc, and with standard output or error closed, full or
// failing: always as Esc ends it (the closing text, status 0), at once, with the window gone
// before the closing text is written.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/environment.h"
#include "tests/e2e/session.h"
#include "tests/e2e/xserver.h"
#include "tests/e2e/xtest.h"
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

// Standard error a pipe: the lines that cannot be written never end the program, never hold
// it up and never change what it shows. A reader gone: the keys go on and Esc ends it as
// always. A pipe full and never read: thousands of keys reported go by, the screen follows
// each, and once the pipe has room again the next line says how many were dropped.
class ErrorPipe : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Not inherited: the X server and brellix itself would hold the reading end open.
    reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
  }
  void TearDown() override {
    if (reader >= 0) close(reader);
  }
  std::string drain() {
    std::string text;
    char block[65536];
    for (ssize_t got; (got = read(reader, block, sizeof block)) > 0;) text.append(block, got);
    return text;
  }

  testsupport::TempDir folder;
  std::string fifo = (folder / "pipe").string();
  int reader = -1;
};

TEST_F(ErrorPipe, WithoutAReaderTheKeysGoOn) {
  const Replay expected = replay("b g Esc");
  XServer x(640, 480);
  Running run(x, {{"BRELLIX_REPORT_KEYS", "1"}}, {.err = fifo});
  expectscreen(x, onscreen(expected.frames[0]), "pattern");
  close(reader);
  reader = -1;
  xdotool(x, {"key", "b"});
  expectscreen(x, onscreen(expected.frames[1]), "blue");
  xdotool(x, {"key", "g"});
  expectscreen(x, onscreen(expected.frames[2]), "green");
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(2s), 0);
  EXPECT_EQ(run.out(), expected.out);
}

TEST_F(ErrorPipe, FullAndNeverReadHoldsNothingUp) {
  const int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'x');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  close(filler);
  // 3,000 keys, each a line the pipe cannot take; the last one red.
  std::vector<std::string> presses{"key", "--delay", "0"};
  std::string script;
  for (int i = 0; i < 3000; ++i) {
    presses.push_back(i % 2 ? "42" : "56");  // g, b
    script += i % 2 ? "g " : "b ";
  }
  presses.push_back("27");  // r
  const Replay red = replay(script + "r Esc", "last"), green = replay(script + "r g Esc", "last");
  ASSERT_EQ(red.frames.size(), 1u);
  ASSERT_EQ(green.frames.size(), 1u);
  XServer x(640, 480);
  Running run(x, {{"BRELLIX_REPORT_KEYS", "1"}}, {.err = fifo});
  expectscreen(x, onscreen(replay("").frames.at(0)), "pattern");
  std::string reason;
  ASSERT_TRUE(xtestkeys(x, presses, reason)) << reason;
  expectscreen(x, onscreen(red.frames[0]), "red", 30s);
  // Room again: the next key's line comes after the count of those dropped.
  drain();
  xdotool(x, {"key", "g"});
  expectscreen(x, onscreen(green.frames[0]), "green");
  const std::string after = drain();
  const std::size_t note = after.find(" for standard error dropped: it could take no more\n");
  EXPECT_NE(note, std::string::npos) << after;
  EXPECT_EQ(after.find("for standard error dropped", note + 2), std::string::npos) << after;
  EXPECT_NE(after.find("brellix: key 0x2267\n", note), std::string::npos) << after;
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(2s), 0);
  EXPECT_EQ(run.out(), green.out);
}

// While it waits for an X server that never answers (a socket that takes the connection and
// says nothing, an authority file without end that Xlib reads on and on), SIGTERM, SIGINT
// and SIGHUP end it at once, by the signal: nothing is on the screen yet.
enum class Waits { silentserver, endlessauthority };

struct Waiting {
  const char* name;
  Waits what;
  int signal;
};

void PrintTo(const Waiting& w, std::ostream* os) {
  *os << w.name;
}

class WhileWaitingForTheServer : public testing::TestWithParam<Waiting> {};

// A TCP socket on the loopback that listens and never accepts: X display localhost:N.
int silentserver(int& display) {
  for (int n = 100; n < 1000; ++n) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener, 4) == 0) {
      display = n;
      return listener;
    }
    close(listener);
  }
  return -1;
}

TEST_P(WhileWaitingForTheServer, ASignalEndsIt) {
  const Waiting& w = GetParam();
  std::unique_ptr<XServer> x;
  int listener = -1;
  std::map<std::string, std::string> settings;
  if (w.what == Waits::silentserver) {
    int display = 0;
    listener = silentserver(display);
    ASSERT_GE(listener, 0) << "no free port for a silent server";
    settings["DISPLAY"] = "127.0.0.1:" + std::to_string(display);
  } else {
    settings["XAUTHORITY"] = "/dev/zero";
  }
  testsupport::TempDir folder;
  std::map<std::string, std::string> env = settings;
  if (!env.contains("DISPLAY")) {
    x = std::make_unique<XServer>(640, 480);
    env["DISPLAY"] = x->name();
  }
  testsupport::Process process(testsupport::Launch{
      .argv = {brellix()}, .env = environment(env), .out = folder / "out", .err = folder / "err"});
  // Long enough to be stuck in the wait (no time for a figure: only that it is there).
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(process.running()) << testsupport::readfile(folder / "err");
  process.signal(w.signal);
  EXPECT_EQ(process.wait(2s), 128 + w.signal)
      << "not ended by the signal within 2 s: " << testsupport::readfile(folder / "err");
  if (listener >= 0) close(listener);
}

INSTANTIATE_TEST_SUITE_P(
    Brellix, WhileWaitingForTheServer,
    testing::Values(Waiting{"SilentServerTerminated", Waits::silentserver, SIGTERM},
                    Waiting{"SilentServerInterrupted", Waits::silentserver, SIGINT},
                    Waiting{"SilentServerHungUp", Waits::silentserver, SIGHUP},
                    Waiting{"EndlessAuthorityTerminated", Waits::endlessauthority, SIGTERM},
                    Waiting{"EndlessAuthorityInterrupted", Waits::endlessauthority, SIGINT},
                    Waiting{"EndlessAuthorityHungUp", Waits::endlessauthority, SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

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
