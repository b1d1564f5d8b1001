/*
 * Starts a private Xvfb or Xorg server for a test and looks at it, or acts on it, as an ordinary X
 * client. Each constructor builds a command line for start, which learns the display number
 * through a pipe and, unless told not to, opens the connection in display_. The methods that grab
 * the screen, find windows, or read focus and outputs all go through that connection, so they need
 * it open and cannot follow kill. The server's files lie in folder_, and the destructor closes the
 * connection before it stops the server.
 */
#include "tests/e2e/xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e/environment.h"
#include "tests/support/readfile.h"

namespace e2e {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Reads the display number Xvfb writes once it is ready, within the time limit.
std::string display_number(int fd, std::chrono::milliseconds limit) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (number.empty() || number.back() != '\n') {
    // The time left is worked out anew for each byte, so the limit covers the whole number. It
    // must be above zero for poll, which takes a negative time-out as no limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return "";
    char c;
    // A server that exits closes its end of the pipe; read then gives 0 and the wait ends early
    // with an empty string.
    if (read(fd, &c, 1) != 1) return "";
    number += c;
  }
  number.pop_back();
  return number;
}

// The dummy driver's modes beside its standard ones (from cvt, 60 Hz).
constexpr const char* extramodes =
    "  Modeline \"1600x900\" 118.25 1600 1696 1856 2112 900 903 908 934 -hsync +vsync\n";

std::string dummyconfig(const DummyVideo& video) {
  // The virtual screen has to hold the heads side by side, each in its largest mode: the widths
  // add up and the tallest height counts. Heads of {1920x1080, 1280x720} and {1600x900} give 1920
  // + 1600 = 3520 by 1080.
  int width = 0, height = 0;
  for (const auto& modes : video.heads) {
    int widest = 0, tallest = 0;
    for (const std::string& mode : modes) {
      const auto x = mode.find('x');
      // A mode must read as width, x, height, such as 1600x900; stoi throws when it finds no
      // number.
      widest = std::max(widest, std::stoi(mode.substr(0, x)));
      tallest = std::max(tallest, std::stoi(mode.substr(x + 1)));
    }
    width += widest;
    height = std::max(height, tallest);
  }
  std::string modes;
  for (const auto& head : video.heads) {
    for (const std::string& mode : head) {
      // The quotes are part of the search, so 600x900 is not taken for present because 1600x900
      // is.
      if (modes.find('"' + mode + '"') == std::string::npos) modes += " \"" + mode + "\"";
    }
  }
  return "Section \"ServerFlags\"\n  Option \"AutoAddDevices\" \"false\"\n"
         "  Option \"AutoAddGPU\" \"false\"\nEndSection\n"
         "Section \"Device\"\n  Identifier \"card\"\n  Driver \"dummy\"\n"
         "  VideoRam 512000\nEndSection\n"
         "Section \"Monitor\"\n  Identifier \"monitor\"\n  HorizSync 5.0-1000.0\n"
         "  VertRefresh 5.0-200.0\n" +
         std::string(extramodes) +
         "EndSection\n"
         "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"card\"\n"
         "  Monitor \"monitor\"\n  DefaultDepth 24\n  SubSection \"Display\"\n"
         "    Depth 24\n    Modes" +
         modes + "\n    Virtual " + std::to_string(width) + " " + std::to_string(height) +
         "\n  EndSubSection\nEndSection\n";
}

// Runs xrandr on the server; false when it fails.
bool xrandr(const std::string& name, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xrandr"};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::run({.argv = argv, .env = environment({{"DISPLAY", name}})}, 30s).status == 0;
}

}  // namespace

XServer::XServer(int width, int height, int depth, const std::string& options) {
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  // With -noreset the server keeps its state when its last client leaves. The options go to the
  // shell as they are, so several can be given, separated by spaces.
  start("exec Xvfb -screen 0 " + screen + " -nolisten tcp -noreset" +
        (options.empty() ? "" : " " + options));
}

XServer::XServer(const std::vector<std::string>& screens) {
  std::string command = "exec Xvfb";
  for (std::size_t i = 0; i < screens.size(); ++i) {
    command += " -screen " + std::to_string(i) + " " + screens[i] + "x24";
  }
  start(command + " -nolisten tcp -noreset");
}

// Sets name_ but leaves display_ unopened, so the methods that use the connection are not for this
// server.
XServer::XServer(const Authority& authority) {
  // The test has no cookie either: it does not connect.
  start("exec Xvfb -screen 0 640x480x24 -auth " + authority.file + " -nolisten tcp -noreset",
        false);
}

XServer::XServer(const DummyVideo& video) {
  if (geteuid() != 0) {
    throw Unavailable{"Xorg with the dummy video driver runs here only as root"};
  }
  {
    // The inner block closes the file, and so writes it out, before the server starts and reads
    // it.
    std::ofstream config(folder_ / "xorg.conf");
    config << dummyconfig(video);
  }
  // An empty folder stands in for the usual configuration directory, so the machine's own snippets
  // there stay out.
  fs::create_directories(folder_ / "conf.d");
  start("exec Xorg -config " + (folder_ / "xorg.conf").string() + " -configdir " +
        (folder_ / "conf.d").string() + " -logfile " + (folder_ / "Xorg.log").string() +
        " -nolisten tcp -noreset -novtswitch");
  // Each further head gets its modes and goes to the right of the one before.
  for (std::size_t head = 0; head < video.heads.size(); ++head) {
    const std::string output = "DUMMY" + std::to_string(head);
    for (const std::string& mode : video.heads[head]) {
      // The result is not checked here; a first mode that could not be added shows up when --mode
      // asks for it below.
      if (head > 0) xrandr(name_, {"--addmode", output, mode});
    }
    // The first mode of a head is the one it starts in, so each list needs at least one. A second
    // head at 1600x900 gives --output DUMMY1 --mode 1600x900 --right-of DUMMY0.
    std::vector<std::string> args{"--output", output, "--mode", video.heads[head].front()};
    if (head > 0) {
      args.push_back("--right-of");
      args.push_back("DUMMY" + std::to_string(head - 1));
    }
    if (!xrandr(name_, args)) {
      // The destructor does not run when a constructor throws, so the connection is closed here.
      XCloseDisplay(display_);
      display_ = nullptr;
      throw std::runtime_error("xrandr cannot set up " + output +
                               "; the server's log: " + (folder_ / "Xorg.log").string());
    }
  }
  // The outputs probed once, as a session's start does: until then the server's current
  // state, which SDL reads, leaves out the heads added here.
  xrandr(name_, {"--query"});
}

void XServer::start(const std::string& command, bool connect) {
  int pipe[2];
  // Both ends start as close-on-exec, so the read end stays out of the server.
  if (pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the X server");
  // The write end is the server's -displayfd, the one descriptor it inherits.
  fcntl(pipe[1], F_SETFD, 0);
  try {
    server_ = std::make_unique<testsupport::Process>(testsupport::Launch{
        .argv = {"sh", "-c", command + " -displayfd " + std::to_string(pipe[1])},
        .env = environment({}),
        .err = folder_ / "server.err"});
  } catch (...) {
    close(pipe[0]);
    close(pipe[1]);
    throw;
  }
  // While this process held a write end, the pipe would never report its end, and a server that
  // died early would cost the full 20 s.
  close(pipe[1]);
  const std::string number = display_number(pipe[0], 20s);
  close(pipe[0]);
  if (number.empty()) {
    throw std::runtime_error("the X server did not start within 20 s: " +
                             testsupport::readfile(folder_ / "server.err"));
  }
  name_ = ":" + number;
  if (!connect) return;
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot connect to the X server " + name_);
}

int XServer::width() {
  XSync(display_, False);
  return DisplayWidth(display_, DefaultScreen(display_));
}

int XServer::height() {
  return DisplayHeight(display_, DefaultScreen(display_));
}

void XServer::kill() {
  // The test's own connection goes first: Xlib would end this process on losing it.
  if (display_ != nullptr) XCloseDisplay(display_);
  // Null keeps the destructor from closing the connection a second time.
  display_ = nullptr;
  server_->signal(SIGKILL);
  server_->wait(5s);
}

XServer::~XServer() {
  if (display_ != nullptr) XCloseDisplay(display_);
  server_->signal(SIGTERM);
  if (!server_->wait(5s)) server_->signal(SIGKILL);
  server_->wait(5s);
}

Image XServer::grab() {
  ::Window root = 0;
  int left = 0, top = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // The size is asked of the server at each grab, so a changed resolution is followed.
  XGetGeometry(display_, DefaultRootWindow(display_), &root, &left, &top, &width, &height, &border,
               &depth);
  XImage* shot =
      XGetImage(display_, DefaultRootWindow(display_), 0, 0, width, height, AllPlanes, ZPixmap);
  // A failed grab gives an empty image, which expectscreen compares like any other.
  if (shot == nullptr) return {};
  Image image{static_cast<int>(width), static_cast<int>(height),
              std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  // A 4K screen is read back many times while a test waits for a frame: the rows of a
  // 32-bit image straight from its memory, any other format pixel by pixel.
  const bool direct = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst;
  for (int y = 0; y < image.height; ++y) {
    std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    if (direct) {
      // Rows in the X image may be padded, so the source advances by bytes_per_line and the target
      // by its width.
      std::memcpy(row, shot->data + static_cast<std::size_t>(y) * shot->bytes_per_line,
                  sizeof(std::uint32_t) * static_cast<std::size_t>(image.width));
      // The top byte carries no colour. Masked, 0xFF102030 and 0x00102030 both become 0x102030 and
      // compare as equal.
      for (int x = 0; x < image.width; ++x) row[x] &= 0xFFFFFF;
    } else {
      for (int x = 0; x < image.width; ++x) {
        row[x] = static_cast<std::uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF);
      }
    }
  }
  XDestroyImage(shot);
  return image;
}

namespace {

::Window search(Display* display, ::Window window, const std::string& title) {
  char* name = nullptr;
  // Depth first, a window before its children; the first match wins. The descent matters under a
  // window manager, which may put a program's window inside a frame of its own.
  if (XFetchName(display, window, &name) && name != nullptr) {
    const bool found = title == name;
    XFree(name);
    if (found) return window;
  }
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // A window destroyed during the search fails here and counts as no match, and the caller goes on
  // with its siblings.
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  ::Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = search(display, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

// Asking about windows that another client may destroy at any moment: an error is no
// failure of the test's.
int ignoreerror(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

unsigned long XServer::findwindow(const std::string& title) {
  // The handler belongs to the whole process, not to one connection, so the previous one must come
  // back before returning.
  const auto previous = XSetErrorHandler(ignoreerror);
  XSync(display_, False);
  const ::Window found = search(display_, DefaultRootWindow(display_), title);
  // Waits for the errors of the search while they are still ignored; one that arrived after the
  // old handler's return could end the process.
  XSync(display_, False);
  XSetErrorHandler(previous);
  return found;
}

bool XServer::windowsize(unsigned long window, int& width, int& height) {
  const auto previous = XSetErrorHandler(ignoreerror);
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  const bool found = XGetGeometry(display_, window, &root, &x, &y, &w, &h, &border, &depth);
  XSync(display_, False);
  XSetErrorHandler(previous);
  // When the window is gone, both sizes come out as 0.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return found;
}

bool XServer::focused(const std::string& title, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Looked up again in each round, since the window may appear, or be replaced, during the wait.
    const ::Window window = findwindow(title);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // No focus at all is reported as 0, the same value as a window not found; without the first
    // test the two would match.
    if (window != 0 && focus == window) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
}

namespace {

// Whether the root window has this property, of this type.
bool rootproperty(Display* display, const char* name, Atom type) {
  const Atom property = XInternAtom(display, name, False);
  Atom found = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  // Asks for one 32-bit unit at most, as only the type matters. A missing property reports the
  // type None and one of another type its real type; an empty list still has its type, so a window
  // manager without clients counts.
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False,
                                        type, &found, &format, &count, &after, &value);
  if (value != nullptr) XFree(value);
  return status == Success && found == type;
}

}  // namespace

bool XServer::haswindowmanager() {
  // The check window is named early in a window manager's start; the list of the clients
  // it manages only once it manages them.
  return rootproperty(display_, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) &&
         rootproperty(display_, "_NET_CLIENT_LIST", XA_WINDOW);
}

std::vector<std::string> XServer::heads() {
  std::vector<std::string> result;
  // Reads the state the server already holds and probes nothing, which is why the constructor for
  // dummy video ends with a query.
  XRRScreenResources* resources =
      XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
  if (resources == nullptr) return result;
  for (int i = 0; i < resources->noutput; ++i) {
    XRROutputInfo* output = XRRGetOutputInfo(display_, resources, resources->outputs[i]);
    if (output == nullptr) continue;
    std::string mode = "off";
    if (output->crtc != 0) {
      XRRCrtcInfo* crtc = XRRGetCrtcInfo(display_, resources, output->crtc);
      if (crtc != nullptr && crtc->mode != 0) {
        // A 1600x900 head to the right of a 1920 wide one reads 1600x900+1920+0.
        mode = std::to_string(crtc->width) + "x" + std::to_string(crtc->height) + "+" +
               std::to_string(crtc->x) + "+" + std::to_string(crtc->y);
      }
      if (crtc != nullptr) XRRFreeCrtcInfo(crtc);
    }
    // Connected outputs without a mode are listed as off; disconnected ones appear only when they
    // still show something.
    if (output->connection == RR_Connected || mode != "off") result.push_back(mode);
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return result;
}

bool XServer::closewindow(const std::string& title) {
  const ::Window found = findwindow(title);
  if (found == 0) return false;
  // Sends the request a window manager sends for its close button. The program decides what to do
  // with it, so true means only that the window was found and the message sent; windowgone waits
  // for the result.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = found;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window.
  XSendEvent(display_, found, False, NoEventMask, &event);
  // No reply is awaited here, so without the flush the message could stay in Xlib's buffer.
  XFlush(display_);
  return true;
}

unsigned long XServer::cover(int x, int y, int width, int height) {
  const int screen = DefaultScreen(display_);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = WhitePixel(display_, screen);
  // Keeps a window manager from framing or moving the window, so it covers exactly the given
  // rectangle.
  attributes.override_redirect = True;
  const Window window =
      XCreateWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWOverrideRedirect, &attributes);
  XMapRaised(display_, window);
  // On return the server has handled the mapping, so a later request already meets the window in
  // place.
  XSync(display_, False);
  return window;
}

void XServer::uncover(unsigned long window) {
  // Needs a window that still exists: errors are not ignored here, and Xlib's default handler ends
  // the process.
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

}  // namespace e2e
