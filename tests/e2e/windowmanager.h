// A window manager (openbox) on a test's X server, for as long as the object lives.
#pragma once

#include <memory>

#include "tests/e2e/xserver.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

namespace e2e {

class WindowManager {
 public:
  // Returns once openbox has announced itself on the root window and manages windows.
  explicit WindowManager(XServer& x);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  testsupport::TempDir folder_;
  std::unique_ptr<testsupport::Process> process_;
};

}  // namespace e2e
