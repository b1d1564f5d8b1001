// On a console (SDL's KMSDRM driver) the keys come from the kernel's input devices, which
// only root and the members of the `input` group may read: without them the pattern would
// show with no key to end it.
#pragma once

#include <string>

namespace sdl::kmsdrm {

// Empty when at least one event device in `folder` can be opened for reading; else what is
// wrong, in words for the user.
std::string keyboard_problem(const std::string& folder = "/dev/input");

}  // namespace sdl::kmsdrm
