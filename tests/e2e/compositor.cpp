#include "tests/e2e/compositor.h"

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "tests/e2e/environment.h"
#include "tests/support/readfile.h"

namespace e2e {

using namespace std::chrono_literals;

namespace {

constexpr const char* socketname = "wayland-brellix";

}  // namespace

Compositor::Compositor(XServer& x, int outputs, int width, int height) {
  chmod(runtime_.path().c_str(), 0700);  // as a runtime directory must be
  const std::filesystem::path log = runtime_ / "weston.log";
  weston_ = std::make_unique<testsupport::Process>(testsupport::Launch{
      .argv = {"weston", "--backend=x11-backend.so", "--use-pixman", "--no-config", "--idle-time=0",
               "--socket=" + std::string(socketname), "--output-count=" + std::to_string(outputs),
               "--width=" + std::to_string(width), "--height=" + std::to_string(height)},
      .env = environment({{"DISPLAY", x.name()}, {"XDG_RUNTIME_DIR", runtime_.path()}}),
      .err = log});
  // weston opens its socket once its back-end has made the outputs (in 90 runs, 60 of them
  // six at a time, every output was always there by then).
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!std::filesystem::exists(runtime_ / (std::string(socketname) + ".lock")) ||
         !std::filesystem::exists(runtime_ / socketname)) {
    if (!weston_->running() || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("weston did not start: " + testsupport::readfile(log));
    }
    std::this_thread::sleep_for(20ms);
  }
}

Compositor::~Compositor() {
  weston_->signal(SIGTERM);
  if (!weston_->wait(5s)) weston_->signal(SIGKILL);
  weston_->wait(5s);
}

std::map<std::string, std::string> Compositor::settings() const {
  // In a sanitizer build, full stacks: they tell SDL's own leaks on Wayland from brellix's
  // (tests/e2e/lsan.supp).
  return {{"WAYLAND_DISPLAY", socketname},
          {"XDG_RUNTIME_DIR", runtime_.path()},
          {"ASAN_OPTIONS", "fast_unwind_on_malloc=0"}};
}

}  // namespace e2e
