#include "platform/sdl/x11/modes.h"

#include <SDL_syswm.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#endif

namespace sdl::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

struct Crtc {
  RRCrtc id = 0;
  RRMode mode = 0;
  int x = 0, y = 0;
  Rotation rotation = RR_Rotate_0;
  std::vector<RROutput> outputs;
};

struct Record {
  std::string server;
  int width = 0, height = 0, widthmm = 0, heightmm = 0;
  std::vector<Crtc> crtcs;
};

Record* record = nullptr;  // kept for the life of the process: a handler may need it

// The desktop's own modes, as the first of the runs that overlap found them, are kept on the
// root window with the runs that use them, so that the last run to end puts back those and
// not the 640 x 480 that an earlier run had set when it started:
//   run PID START HOST          one line for each run (its start time tells a reused PID)
//   screen WIDTH HEIGHT WIDTHMM HEIGHTMM
//   crtc ID MODE X Y ROTATION OUTPUT...
constexpr const char* property_name = "_BRELLIX_DESKTOP_MODES";

struct Run {
  long pid = 0;
  std::string start, host;
  bool operator==(const Run&) const = default;
};

std::string hostname() {
  char name[256] = "";
  gethostname(name, sizeof name - 1);
  return name;
}

// The start time of a process in clock ticks since boot, from /proc; empty when not known.
std::string start_time(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t name = text.rfind(')');  // the command's name may hold spaces
  if (name == std::string::npos) return "";
  std::istringstream fields(text.substr(name + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  return field;
}

Run this_run() {
  const long pid = getpid();
  return {pid, start_time(pid), hostname()};
}

// A run of another host cannot be asked: it counts as running.
bool running(const Run& run) {
  if (run.host != hostname()) return true;
  if (kill(static_cast<pid_t>(run.pid), 0) != 0 && errno == ESRCH) return false;
  const std::string start = start_time(run.pid);
  return start.empty() || run.start.empty() || start == run.start;
}

struct Kept {
  std::vector<Run> runs;
  Record desktop;
  bool found = false;
};

std::string written(const Kept& kept) {
  std::ostringstream text;
  for (const Run& run : kept.runs) {
    text << "run " << run.pid << ' ' << (run.start.empty() ? "-" : run.start) << ' ' << run.host
         << '\n';
  }
  const Record& r = kept.desktop;
  text << "screen " << r.width << ' ' << r.height << ' ' << r.widthmm << ' ' << r.heightmm << '\n';
  for (const Crtc& crtc : r.crtcs) {
    text << "crtc " << crtc.id << ' ' << crtc.mode << ' ' << crtc.x << ' ' << crtc.y << ' '
         << crtc.rotation;
    for (RROutput output : crtc.outputs) text << ' ' << output;
    text << '\n';
  }
  return text.str();
}

Kept read(const std::string& text) {
  Kept kept;
  std::istringstream lines(text);
  bool screen = false;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "run") {
      Run run;
      if (!(words >> run.pid >> run.start >> run.host)) return {};
      if (run.start == "-") run.start.clear();
      kept.runs.push_back(run);
    } else if (kind == "screen") {
      Record& r = kept.desktop;
      if (!(words >> r.width >> r.height >> r.widthmm >> r.heightmm)) return {};
      screen = true;
    } else if (kind == "crtc") {
      Crtc crtc;
      if (!(words >> crtc.id >> crtc.mode >> crtc.x >> crtc.y >> crtc.rotation)) return {};
      for (RROutput output; words >> output;) crtc.outputs.push_back(output);
      kept.desktop.crtcs.push_back(crtc);
    } else {
      return {};  // not ours to read: the modes of now count
    }
  }
  kept.found = screen;
  return kept;
}

Atom property_atom(Display* display) {
  return XInternAtom(display, property_name, False);
}

Kept read_kept(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got =
      XGetWindowProperty(display, DefaultRootWindow(display), property_atom(display), 0, 1 << 16,
                         False, XA_STRING, &type, &format, &count, &after, &data);
  Kept kept;
  if (got == Success && data != nullptr && type == XA_STRING && format == 8) {
    kept = read(std::string(reinterpret_cast<const char*>(data), count));
  }
  if (data != nullptr) XFree(data);
  return kept;
}

void write_kept(Display* display, const Kept& kept) {
  const std::string text = written(kept);
  XChangeProperty(display, DefaultRootWindow(display), property_atom(display), XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

// The runs that still run.
void prune(Kept& kept) {
  std::erase_if(kept.runs, [](const Run& run) { return !running(run); });
}

std::vector<Crtc> read_crtcs(Display* display, XRRScreenResources* resources) {
  std::vector<Crtc> crtcs;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (info == nullptr) continue;
    crtcs.push_back(Crtc{resources->crtcs[i], info->mode, info->x, info->y, info->rotation,
                         std::vector<RROutput>(info->outputs, info->outputs + info->noutput)});
    XRRFreeCrtcInfo(info);
  }
  return crtcs;
}

// A request of the restore that fails is left as it is: nothing more can be done for it.
int ignore(Display*, XErrorEvent*) {
  return 0;
}

bool same(const Crtc& a, const Crtc& b) {
  return a.mode == b.mode && a.x == b.x && a.y == b.y && a.rotation == b.rotation &&
         a.outputs == b.outputs;
}

// The screen's size and every CRTC as they are now.
bool read_record(Display* display, Record& r) {
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources == nullptr) return false;
  r.server = DisplayString(display);
  const int screen = DefaultScreen(display);
  r.width = DisplayWidth(display, screen);
  r.height = DisplayHeight(display, screen);
  r.widthmm = DisplayWidthMM(display, screen);
  r.heightmm = DisplayHeightMM(display, screen);
  r.crtcs = read_crtcs(display, resources);
  XRRFreeScreenResources(resources);
  return true;
}

// Sets every CRTC and the screen size that differ from `wanted`.
void apply(Display* display, const Record& wanted) {
  const ::Window root = DefaultRootWindow(display);
  const int screen = DefaultScreen(display);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (resources == nullptr) return;
  const std::vector<Crtc> now = read_crtcs(display, resources);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  const bool resize = width != wanted.width || height != wanted.height;
  // Room for the old and the new modes alike while the CRTCs change.
  if (resize) {
    XRRSetScreenSize(display, root, std::max(width, wanted.width), std::max(height, wanted.height),
                     wanted.widthmm, wanted.heightmm);
  }
  for (const Crtc& old : wanted.crtcs) {
    for (const Crtc& current : now) {
      if (current.id != old.id || same(current, old)) continue;
      XRRSetCrtcConfig(display, resources, old.id, CurrentTime, old.x, old.y, old.mode,
                       old.rotation, const_cast<RROutput*>(old.outputs.data()),
                       static_cast<int>(old.outputs.size()));
    }
  }
  if (resize) {
    XRRSetScreenSize(display, root, wanted.width, wanted.height, wanted.widthmm, wanted.heightmm);
  }
  XRRFreeScreenResources(resources);
}

// The modes as they were just before this run's window went, which another run still
// showing its pattern needs again once SDL has put back what it found.
Record* leaving = nullptr;

}  // namespace

void record_modes(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  int event = 0, error = 0;
  if (!XRRQueryExtension(display, &event, &error)) return;
  auto* r = new Record;
  if (!read_record(display, *r)) {
    delete r;
    return;
  }
  // Another run that still shows its 640 x 480 found the desktop's own modes before: those
  // are the ones to put back, and this run joins the ones that use them.
  XGrabServer(display);
  Kept kept = read_kept(display);
  prune(kept);
  if (kept.found) {
    const std::string server = r->server;
    *r = kept.desktop;
    r->server = server;
  } else {
    kept = Kept{{}, *r, true};
  }
  kept.desktop.server.clear();
  std::erase(kept.runs, this_run());
  kept.runs.push_back(this_run());
  write_kept(display, kept);
  XUngrabServer(display);
  XSync(display, False);
  delete record;
  record = r;
}

void restore_modes() {
  // Once: a later end (a fault in the end, the exit of a lost connection) finds it done.
  static bool done = false;
  if (record == nullptr || done) return;
  done = true;
  const Record* const once = record;
  Display* display = XOpenDisplay(once->server.c_str());
  if (display == nullptr) return;
  const auto previous = XSetErrorHandler(ignore);
  const ::Window root = DefaultRootWindow(display);
  XGrabServer(display);
  // While another run still shows its 640 x 480, the modes stay for it; the last run puts
  // back the desktop's own and takes the record away.
  Kept kept = read_kept(display);
  prune(kept);
  std::erase(kept.runs, this_run());
  const bool last = kept.runs.empty();
  if (last) {
    XDeleteProperty(display, root, property_atom(display));
  } else {
    write_kept(display, kept);
  }
  // The last run puts back the desktop's own modes; one that ends while others run gives
  // them back the modes they had set, which SDL just took away.
  const Record* wanted = last ? once : leaving;
  if (wanted != nullptr) apply(display, *wanted);
  XUngrabServer(display);
  XSync(display, False);
  XCloseDisplay(display);
  XSetErrorHandler(previous);
}

void hold_modes() {
  if (record == nullptr || leaving != nullptr) return;
  Display* display = XOpenDisplay(record->server.c_str());
  if (display == nullptr) return;
  auto* now = new Record;
  if (read_record(display, *now)) {
    leaving = now;
  } else {
    delete now;
  }
  XCloseDisplay(display);
}

#else

void record_modes(SDL_Window*) {}
void hold_modes() {}
void restore_modes() {}

#endif

}  // namespace sdl::x11
