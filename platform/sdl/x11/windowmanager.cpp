/*
 * Looks on the root window of the X server for the mark a window manager leaves there; for a
 * window that is not on X11 the answer is true.
 */
#include "platform/sdl/x11/windowmanager.h"

#include <SDL_syswm.h>

namespace sdl::x11 {

bool has_window_manager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  // A window manager of today names its check window in this property of the root.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // The lookup does not create the atom, so None means that the server knows no such name and no
  // window can carry the property.
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &value);
  if (value != nullptr) XFree(value);
  // A missing property also gives Success, but with type None and a count of 0.
  return status == Success && type == XA_WINDOW && count != 0;
#else
  (void)window;
  return true;
#endif
}

}  // namespace sdl::x11
