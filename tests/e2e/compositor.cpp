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
  // In a sanitizer build, the client looks for everything but leaks. A window on Wayland
  // draws through Mesa, whose LLVM deadlocks when every allocation is unwound in full
  // (libgcc's unwinder lock is held while LLVM registers the code it compiled, and
  // allocates); with the usual unwinding, what SDL 2.26 (its display modes), Mesa, libdecor
  // and its cairo plugin and fontconfig keep to the end cannot be told from brellix's. The
  // X11 cases and the headless tests catch brellix's own leaks.
  return {{"WAYLAND_DISPLAY", socketname},
          {"XDG_RUNTIME_DIR", runtime_.path()},
          {"ASAN_OPTIONS", "detect_leaks=0"}};
}

}  // namespace e2e
