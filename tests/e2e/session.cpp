/*
 * Provides both halves of a picture test: replay runs the replay tool and collects its frames as
 * the expected pictures, and Running starts the program itself on an X server. Keys reach the
 * server through xdotool, and expectscreen then grabs the screen until it equals a frame, which
 * onscreen first centres on 640 x 480 where needed. Nothing here is told when the program has
 * drawn or opened a window, so the waits poll every 10 ms against a steady-clock deadline.
 */
#include "tests/e2e/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/e2e/environment.h"
#include "tests/support/readfile.h"

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Process;
using testsupport::readfile;

std::string brellix() {
  // E2E_BRELLIX runs the tests against another build of the program (an older one, to see
  // which of them it fails).
  const char* other = std::getenv("E2E_BRELLIX");
  // Set but empty counts as unset, so an empty E2E_BRELLIX still runs this build's program.
  return other != nullptr && *other != 0 ? other : BRELLIX_PATH;
}
std::string replaytool() {
  return BRELLIX_REPLAY_PATH;
}

Replay replay(const std::string& keys, const std::string& screens) {
  testsupport::TempDir folder;
  Replay r;
  const testsupport::Ran ran = testsupport::run(
      {.argv = {replaytool(), "--keys", keys, "--out", folder / "screens", "--screens", screens},
       .env = environment({}),
       .out = folder / "out"},
      60s);
  r.status = ran.status;
  r.out = ran.out;
  std::vector<fs::path> pngs;
  // directory_iterator throws when the folder does not exist, so a run that creates no screens
  // folder ends in an exception, not in a Replay.
  for (const auto& entry : fs::directory_iterator(folder / "screens")) {
    if (entry.path().extension() == ".png") pngs.push_back(entry.path());
  }
  // Directory order is unspecified; the sort makes the frame order the order of the names. It
  // compares text, so 10.png would come before 9.png.
  std::sort(pngs.begin(), pngs.end());
  for (const fs::path& png : pngs) r.frames.push_back(readpng(png.string()));
  return r;
}

Image onscreen(const Image& frame) {
  // A 400-row frame starts at row (480 - 400) / 2 = 40, a 480-row one at row 0.
  return compose(640, 480, frame, 0, (480 - frame.height) / 2, 1);
}

namespace {

std::string failuresfolder() {
  return E2E_FAILURES_PATH;
}

}  // namespace

void expectscreen(XServer& x, const Image& expected, const std::string& label,
                  std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Image shown;
  Difference d;
  // The check comes after the grab, so even a zero limit compares once.
  do {
    shown = x.grab();
    d = compare(shown, expected);
    if (d.count == 0) return;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < deadline);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string stem =
      failuresfolder() + "/" + test->test_suite_name() + "." + test->name() + "." + label;
  std::string name = stem;
  // Parameterised tests have slashes in their names: Suite/Case.Name/0.start becomes
  // Suite_Case.Name_0.start, one file name and not a path into missing folders. The replacement
  // starts after the folder and its separator, whose slashes must stay.
  std::replace(name.begin() + static_cast<long>(failuresfolder().size()) + 1, name.end(), '/', '_');
  fs::create_directories(failuresfolder());
  writepng(name + ".shown.png", shown);
  writepng(name + ".expected.png", expected);
  ADD_FAILURE() << label << ": the screen never showed the expected frame; " << d.count
                << " pixels differ, the first at (" << d.x << ", " << d.y << "). Saved " << name
                << ".shown.png and .expected.png";
}

void xdotool(XServer& x, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  EXPECT_EQ(
      testsupport::run({.argv = argv, .env = environment({{"DISPLAY", x.name()}})}, 60s).status, 0)
      << "xdotool failed or did not finish";
}

Running::Running(XServer& x, const std::map<std::string, std::string>& settings,
                 const Streams& streams) {
  // DISPLAY is set after the copy, so the settings cannot point the program at another server.
  std::map<std::string, std::string> env = settings;
  env["DISPLAY"] = x.name();
  std::vector<std::string> argv{brellix()};
  if (!streams.redirection.empty()) {
    // The argument after the script becomes $0, so the quoted path survives spaces, and exec puts
    // the program in the shell's place, so that signals to the process reach it directly.
    argv = {"sh", "-c", "exec \"$0\" " + streams.redirection, brellix()};
  }
  process = std::make_unique<Process>(
      testsupport::Launch{.argv = argv,
                          .env = environment(env),
                          .out = streams.out.empty() ? folder / "out" : streams.out,
                          .err = streams.err.empty() ? folder / "err" : streams.err});
}

// Reads the run's own file; output sent elsewhere through streams does not appear here.
std::string Running::out() const {
  return readfile(folder / "out");
}

std::string Running::err() const {
  return readfile(folder / "err");
}

namespace {

bool windowthere(XServer& x, const std::string& title, bool there,
                 std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // With there false, a window that is found gives true != false and the wait goes on; with there
  // true, it ends the wait.
  while ((x.findwindow(title) != 0) != there) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

}  // namespace

bool windowgone(XServer& x, const std::string& title, std::chrono::milliseconds limit) {
  return windowthere(x, title, false, limit);
}

bool windowshown(XServer& x, const std::string& title, std::chrono::milliseconds limit) {
  return windowthere(x, title, true, limit);
}

}  // namespace e2e
