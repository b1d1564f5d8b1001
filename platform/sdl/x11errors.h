// X errors that SDL's own way of waking its event wait can cause, made harmless.
#pragma once

namespace sdl {

// SDL wakes a waiting event loop by sending an event to the window over a second X
// connection; when the window is destroyed on the first before the server has seen that
// event, the server answers BadWindow, and Xlib's default handler would end the process
// with status 1 after it has ended well. Call before SDL's video starts: SDL keeps the
// handler in place when it starts and restores it before it closes its connections, where
// such an error is reported. Other errors still go to the handler that was in place.
void ignorewakeuprace();

}  // namespace sdl
