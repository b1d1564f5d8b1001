// A private Wayland compositor for one test: weston nested in an X server as a client of
// it, with as many outputs as the test asks for, each a window of the X server. Its socket
// lives in a runtime directory of its own, so that no two tests meet.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "tests/e2e/xserver.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

namespace e2e {

class Compositor {
 public:
  // Throws when weston does not start, with what it said.
  Compositor(XServer& x, int outputs, int width, int height);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // What a client needs to find it (WAYLAND_DISPLAY and XDG_RUNTIME_DIR), and no leak
  // report in a sanitizer build (see compositor.cpp).
  std::map<std::string, std::string> settings() const;

 private:
  testsupport::TempDir runtime_;
  std::unique_ptr<testsupport::Process> weston_;
};

}  // namespace e2e
