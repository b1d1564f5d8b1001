// A private X server for one test, on a display number it picks itself: Xvfb, or Xorg with
// the dummy video driver where the test needs real display modes to switch between or more
// than one head. And the ways a test reaches into it: reading the screen back, the screen's
// size, the windows by title, closing a window the way a window manager asks a client to.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/image.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

typedef struct _XDisplay Display;

namespace e2e {

// Xorg with the dummy driver: its heads are outputs DUMMY0, DUMMY1, ..., side by side from
// the left, each starting in the first of its modes; every mode is one of the driver's
// standard ones or 1600x900.
struct DummyVideo {
  std::vector<std::vector<std::string>> heads{{"1600x900", "1280x1024", "640x480"}};
};

// An Xvfb that lets in only clients that show the cookie of this authority file.
struct Authority {
  std::string file;
};

// Why a server could not be started here, for a test to skip with.
struct Unavailable {
  std::string reason;
};

class XServer {
 public:
  // Xvfb with one screen of this size.
  XServer(int width, int height, int depth = 24);
  // Xvfb with an X screen of each size ("1280x1024"), 24 bits deep: :N.0, :N.1, ...
  explicit XServer(const std::vector<std::string>& screens);
  // Xvfb, 640 x 480, with access control by that authority file; the test does not connect
  // to it, so nothing but name() may be asked of it.
  explicit XServer(const Authority& authority);
  // Xorg with the dummy driver; throws Unavailable where Xorg cannot run (not root).
  explicit XServer(const DummyVideo& video);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& name() const { return name_; }  // ":N"
  // Kills the server at once, as a crash would end it; nothing else may be asked of it then.
  void kill();

  // The screen's size now: a mode switch changes it.
  int width();
  int height();

  // The whole screen as it is now.
  Image grab();
  // The mode of every head, "WIDTHxHEIGHT+X+Y", in the order of the outputs; "off" for one
  // that shows nothing.
  std::vector<std::string> heads();
  // The window with this title anywhere in the tree (under a window manager's frame too),
  // or 0.
  unsigned long findwindow(const std::string& title);
  // The size of a window; false when there is no such window.
  bool windowsize(unsigned long window, int& width, int& height);
  // Waits until the window with this title (or one inside it) has the input focus.
  bool focused(const std::string& title, std::chrono::milliseconds limit);
  // A window manager has announced itself on the root window and manages windows.
  bool haswindowmanager();
  // Sends WM_DELETE_WINDOW to the top-level window with this title; false if none.
  bool closewindow(const std::string& title);
  // A white window of another client over part of the screen, and its removal, which
  // leaves the windows under it to draw that part again.
  unsigned long cover(int x, int y, int width, int height);
  void uncover(unsigned long window);

 private:
  // Starts the server and, unless told not to, connects to it.
  void start(const std::string& command, bool connect = true);

  testsupport::TempDir folder_;
  std::string name_;
  std::unique_ptr<testsupport::Process> server_;
  Display* display_ = nullptr;
};

}  // namespace e2e
