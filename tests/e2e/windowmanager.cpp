/*
 * Runs openbox as a child process on a test's X server: the constructor blocks until the server
 * reports a window manager at work, and the destructor stops the process.
 */
#include "tests/e2e/windowmanager.h"

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "tests/e2e/environment.h"
#include "tests/support/readfile.h"

namespace e2e {

using namespace std::chrono_literals;

WindowManager::WindowManager(XServer& x) {
  // Its own home, so that no settings of the user's or the machine's session take part.
  process_ = std::make_unique<testsupport::Process>(
      testsupport::Launch{.argv = {"openbox", "--sm-disable"},
                          .env = environment({{"DISPLAY", x.name()},
                                              {"HOME", folder_.path().string()},
                                              {"XDG_CONFIG_HOME", (folder_ / "config").string()}}),
                          .err = folder_ / "err"});
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!x.haswindowmanager()) {
    // Watching the process as well ends the wait at once when openbox dies, not after 20 s, and
    // its error output goes into the exception.
    if (!process_->running() || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("openbox did not start: " + testsupport::readfile(folder_ / "err"));
    }
    std::this_thread::sleep_for(20ms);
  }
}

WindowManager::~WindowManager() {
  process_->signal(SIGTERM);
  // SIGKILL follows only when SIGTERM has not ended it within 5 s.
  if (!process_->wait(5s)) process_->signal(SIGKILL);
  process_->wait(5s);
}

}  // namespace e2e
