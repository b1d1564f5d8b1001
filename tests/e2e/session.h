// What the end-to-end tests share: brellix-replay's frames for a key script, brellix
// running on a private X server, keys sent with xdotool, and the wait for the screen to
// show an expected frame (which saves both pictures when it never comes).
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/image.h"
#include "tests/e2e/xserver.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

namespace e2e {

// The program under test: this build's, or the one E2E_BRELLIX names.
std::string brellix();
std::string replaytool();

// What brellix-replay writes for a key script: every screen in order, and the output.
struct Replay {
  std::vector<Image> frames;
  std::string out;
  int status = -1;
};
Replay replay(const std::string& keys, const std::string& screens = "all");

// A graphics screen of replay's as a 640 x 480 server shows it; the text mode's 640 x 400
// picture sits in the middle, black above and below.
Image onscreen(const Image& frame);

// Waits until the server shows `expected`; on a time-out saves both pictures and fails.
void expectscreen(XServer& x, const Image& expected, const std::string& label,
                  std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs xdotool on the server; a failure is a test failure.
void xdotool(XServer& x, const std::vector<std::string>& args);

// How brellix's standard output and error are set up; empty paths: files of the run's own.
struct Streams {
  std::filesystem::path out = {}, err = {};
  // Run through the shell with this redirection after the command (">&-" closes standard
  // output); empty: started directly.
  std::string redirection = {};
};

// brellix on a server, its output and errors in files.
class Running {
 public:
  explicit Running(XServer& x, const std::map<std::string, std::string>& settings = {},
                   const Streams& streams = {});
  std::string out() const;
  std::string err() const;

  testsupport::TempDir folder;
  std::unique_ptr<testsupport::Process> process;
};

// Waits until no window with this title is left on the server, or until there is one.
bool windowgone(XServer& x, const std::string& title, std::chrono::milliseconds limit);
bool windowshown(XServer& x, const std::string& title, std::chrono::milliseconds limit);

}  // namespace e2e
