/*
 * Keeps one process-wide snapshot of the screen size and the CRTC settings, and later applies what
 * differs from it. recordx11modes fills it over the window's own connection and has to run before
 * the mode changes; restorex11modes opens a new connection to the same server, so it does not
 * depend on the first one. Without a snapshot the restore does nothing.
 */
#include "platform/sdl/x11modes.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <string>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/extensions/Xrandr.h>
#endif

namespace sdl {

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

std::vector<Crtc> readcrtcs(Display* display, XRRScreenResources* resources) {
  std::vector<Crtc> crtcs;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    // A CRTC that cannot be read is left out of the list, and the restore then leaves it alone.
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

// Leaves out the id, which the caller has matched already. Outputs compare in order, so the same
// ones listed differently count as a change.
bool same(const Crtc& a, const Crtc& b) {
  return a.mode == b.mode && a.x == b.x && a.y == b.y && a.rotation == b.rotation &&
         a.outputs == b.outputs;
}

}  // namespace

void recordx11modes(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  int event = 0, error = 0;
  if (!XRRQueryExtension(display, &event, &error)) return;
  const ::Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (resources == nullptr) return;
  auto* r = new Record;
  r->server = DisplayString(display);
  const int screen = DefaultScreen(display);
  r->width = DisplayWidth(display, screen);
  r->height = DisplayHeight(display, screen);
  r->widthmm = DisplayWidthMM(display, screen);
  r->heightmm = DisplayHeightMM(display, screen);
  r->crtcs = readcrtcs(display, resources);
  XRRFreeScreenResources(resources);
  // Replaced only once the new record is complete; the early returns above keep the previous one.
  delete record;
  record = r;
}

void restorex11modes() {
  if (record == nullptr) return;
  Display* display = XOpenDisplay(record->server.c_str());
  if (display == nullptr) return;
  // Xlib has one error handler for all connections of the process, so the previous one is put back
  // at the end.
  const auto previous = XSetErrorHandler(ignore);
  const ::Window root = DefaultRootWindow(display);
  const int screen = DefaultScreen(display);
  // Keeps other clients from changing the CRTCs between reading them and setting them.
  XGrabServer(display);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (resources != nullptr) {
    const std::vector<Crtc> now = readcrtcs(display, resources);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    const bool resize = width != record->width || height != record->height;
    // Room for the old and the new modes alike while the CRTCs change.
    if (resize) {
      // With 1024x768 recorded and 1280x720 now, the screen first becomes 1280x768, then 1024x768
      // once the CRTCs are set.
      XRRSetScreenSize(display, root, std::max(width, record->width),
                       std::max(height, record->height), record->widthmm, record->heightmm);
    }
    for (const Crtc& old : record->crtcs) {
      for (const Crtc& current : now) {
        if (current.id != old.id || same(current, old)) continue;
        // A CRTC recorded as off has mode 0 and no outputs, and the same call turns it off again.
        XRRSetCrtcConfig(display, resources, old.id, CurrentTime, old.x, old.y, old.mode,
                         old.rotation, const_cast<RROutput*>(old.outputs.data()),
                         static_cast<int>(old.outputs.size()));
      }
    }
    if (resize) {
      XRRSetScreenSize(display, root, record->width, record->height, record->widthmm,
                       record->heightmm);
    }
    XRRFreeScreenResources(resources);
  }
  XUngrabServer(display);
  // Waits until the server has handled the requests, so that their errors arrive while ignore is
  // still installed.
  XSync(display, False);
  XCloseDisplay(display);
  XSetErrorHandler(previous);
}

#else

void recordx11modes(SDL_Window*) {}
void restorex11modes() {}

#endif

}  // namespace sdl
