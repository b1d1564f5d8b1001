// What the back-end watches on X11 beyond SDL's own events. Xlib's lines for a failed request
// or a lost connection get this program's prefix; a failed request that names the program's
// own window means that window is gone (another client destroyed it), which ends the program
// as closing the window does instead of ending the process; a lost connection puts the
// display modes back as they were found, through a connection of its own, before the process
// ends with status 1.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <functional>

namespace sdl::x11 {

// Installs the handlers for every X connection of the process; before SDL opens one, so that
// SDL's own handler (which puts the display modes back on an error) hands on to these.
void catch_errors();
// The window to watch, and the connection's descriptor for poll() (-1 when the window is not
// on X11).
int watch_window(SDL_Window* window);
// True once the watched window is gone: a failed request named it, or SDL's event `event`
// (a window-system event) says it was destroyed.
bool window_gone(const SDL_Event* event);
// An extension's error code that, like BadDrawable, may mean the watched window is gone (a
// picture made on the window names it no more once the window is destroyed).
void counts_as_window(int errorcode);
// Run when an X error or a lost connection is about to end the process.
void before_exit(std::function<void()> action);

}  // namespace sdl::x11
