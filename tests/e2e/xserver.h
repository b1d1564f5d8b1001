// A private X server (Xvfb) for one test, on a display number it picks itself, and the
// ways a test reaches into it: reading the screen back, and closing a window the way a
// window manager asks a client to.
#pragma once

#include <memory>
#include <string>

#include "tests/e2e/image.h"
#include "tests/support/process.h"

typedef struct _XDisplay Display;

namespace e2e {

class XServer {
 public:
  XServer(int width, int height, int depth = 24);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& name() const { return name_; }  // ":N"
  int width() const { return width_; }
  int height() const { return height_; }

  Image grab();
  // Sends WM_DELETE_WINDOW to the top-level window with this title; false if none.
  bool closewindow(const std::string& title);
  // A white window of another client over part of the screen, and its removal, which
  // leaves the windows under it to draw that part again.
  unsigned long cover(int x, int y, int width, int height);
  void uncover(unsigned long window);

 private:
  int width_, height_;
  std::string name_;
  std::unique_ptr<testsupport::Process> server_;
  Display* display_ = nullptr;
};

}  // namespace e2e
