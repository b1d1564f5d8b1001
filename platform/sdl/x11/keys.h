// The modifier and lock states of each key press as the X server saw them. SDL's X11 driver
// keeps its own count of the modifier keys, and in fast typing it loses the release of
// Shift: a release that a press of the same key follows within 2 ms counts as key repeat
// and is dropped, so SDL holds Shift down while the server knows it is up. The server's own
// state travels with every KeyPress, and SDL hands that X event (as a window-system event,
// once asked to) to the event filter just before the key event it makes of it, in the same
// call: the filter writes that state into the key event itself before SDL queues it, so
// each key event carries the state of its own KeyPress however many wait in the queue.
#pragma once

namespace sdl::x11 {

// Where SDL's video driver is X11, has SDL hand on the X events, and gives each key press
// event made of an X KeyPress that KeyPress's modifier and lock states as its `keysym.mod`.
// A key press event SDL makes up without a KeyPress (the keys held when the window gains
// the focus) keeps SDL's own states. The X events themselves are kept out of SDL's event
// queue: each one there would also make SDL send its window a wake-up.
void listen_keys();

}  // namespace sdl::x11
