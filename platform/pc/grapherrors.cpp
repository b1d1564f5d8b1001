/*
 * Turns a graphics error code into fixed message text through one switch; grapherrormsg returns
 * that text as it is or extends it with the back-end's reason.
 */
#include "platform/pc/grapherrors.h"

#include "platform/graphics.h"

namespace pc {

// Each result is a string literal, so the pointer stays valid after the call and must not be freed
// or written to.
const char* grapherrortext(int code) {
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "Graphics not initialized (use initgraph)";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found";
    case grInvalidDriver:
      return "Invalid device driver file";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    // initgraph also sets this code when the back-end refuses to open the screen.
    case grError:
      return "Graphics error";
    case grIOerror:
      return "Graphics I/O error";
    case grInvalidFont:
      return "Invalid font file";
    case grInvalidFontNum:
      return "Invalid font number";
    case grInvalidVersion:
      return "Invalid version number";
    // Any other number ends here, so the result is never null and grapherrormsg can build a
    // std::string from it.
    default:
      return "Unknown graphics error";
  }
}

}  // namespace pc
