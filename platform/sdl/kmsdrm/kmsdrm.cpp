/*
 * Describes the console driver in one static object, whose ready_keys runs keyboard_problem on its
 * default folder.
 */
#include "platform/sdl/kmsdrm/kmsdrm.h"

#include "platform/sdl/kmsdrm/inputdevices.h"

namespace sdl::kmsdrm {

const DisplaySystem& display_system() {
  static const DisplaySystem kmsdrm{
      .driver = "KMSDRM",
      .ready_keys = [] { return keyboard_problem(); },
  };
  return kmsdrm;
}

}  // namespace sdl::kmsdrm
