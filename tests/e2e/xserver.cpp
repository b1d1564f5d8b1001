#include "tests/e2e/xserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "tests/e2e/environment.h"

namespace e2e {

using namespace std::chrono_literals;

namespace {

// Reads the display number Xvfb writes once it is ready, within the time limit.
std::string displaynumber(int fd, std::chrono::milliseconds limit) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (number.empty() || number.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return "";
    char c;
    if (read(fd, &c, 1) != 1) return "";
    number += c;
  }
  number.pop_back();
  return number;
}

}  // namespace

XServer::XServer(int width, int height, int depth) : width_(width), height_(height) {
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("no pipe for Xvfb");
  fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
  // The write end becomes the server's descriptor 3 through the shell's redirection.
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  const std::string command = "exec Xvfb -displayfd 3 -screen 0 " + screen +
                              " -nolisten tcp -noreset 3>&" + std::to_string(pipe[1]);
  server_ = std::make_unique<testsupport::Process>(
      testsupport::Launch{.argv = {"sh", "-c", command}, .env = environment({})});
  close(pipe[1]);
  const std::string number = displaynumber(pipe[0], 10s);
  close(pipe[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start within 10 s");
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot connect to Xvfb " + name_);
}

XServer::~XServer() {
  if (display_ != nullptr) XCloseDisplay(display_);
  server_->signal(SIGTERM);
  if (!server_->wait(5s)) server_->signal(SIGKILL);
  server_->wait(5s);
}

Image XServer::grab() {
  XImage* shot =
      XGetImage(display_, DefaultRootWindow(display_), 0, 0, width_, height_, AllPlanes, ZPixmap);
  if (shot == nullptr) return {};
  Image image{width_, height_,
              std::vector<std::uint32_t>(static_cast<std::size_t>(width_) * height_)};
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      image.pixels[y * width_ + x] = static_cast<std::uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(shot);
  return image;
}

bool XServer::closewindow(const std::string& title) {
  Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return false;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display_, children[i], &name) && name != nullptr) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  if (found == 0) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = found;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, found, False, NoEventMask, &event);
  XFlush(display_);
  return true;
}

unsigned long XServer::cover(int x, int y, int width, int height) {
  const int screen = DefaultScreen(display_);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = WhitePixel(display_, screen);
  attributes.override_redirect = True;
  const Window window =
      XCreateWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWOverrideRedirect, &attributes);
  XMapRaised(display_, window);
  XSync(display_, False);
  return window;
}

void XServer::uncover(unsigned long window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

}  // namespace e2e
