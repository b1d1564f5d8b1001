/*
 * Enters 640 x 480 graphics, places the two overlays, allocates their four snapshot buffers and
 * runs the command loop until Esc; then it closes graphics and prints the closing text. The
 * buffers hang on the global overlays that the drawing and moving code share, so they must exist
 * before the loop draws its first frame. A failed start-up step prints its reason and ends the run
 * with status 1.
 */
#include "control/brellix.h"

#include "control/commandloop.h"
#include "control/runstate.h"
#include "draw/overlays.h"
#include "platform/graphics.h"
#include "platform/system.h"

namespace {

// A buffer for the whole run, or the end of the run with graphics closed first.
void* allocate(unsigned size, const char* name) {
  void* buffer = dos::malloc(size);
  if (buffer == nullptr) {
    closegraph();
    dos::printf("\n*** Error: Can't allocate %u bytes for %s.\n", size, name);
    dos::exit(1);
  }
  // Never null here: dos::exit throws, so a failed allocation does not reach this return.
  return buffer;
}

void closingtext() {
  dos::printf(
      "Brellix Ver. 3.2\n\n"
      "Zelminor Display Instruments\n"
      "Kestrel Yard 12\n"
      "8472 Lowmarsh\n"
      "Borovia\n");
  dos::printf(
      "Tel. +00 8472 51 30 00\n"
      "Fax  +00 8472 51 30 09\n"
      "\n"
      "Convergence, purity and geometry set up on any colour monitor: ask for a visit.\n");
}

}  // namespace

void brellix() {
  int graphdriver = DETECT, graphmode = 0;
  detectgraph(&graphdriver, &graphmode);
  if (graphdriver != VGA || graphmode != VGAHI) {
    dos::printf("\n*** Error: No VGA 640x480 16 color available.\n");
    dos::exit(1);
  }
  registerbgidriver(EGAVGA_driver);
  initgraph(&graphdriver, &graphmode, "");
  const int code = graphresult();
  if (code < 0) {
    dos::printf("\n*** Error: %s.\n", grapherrormsg(code));
    dos::exit(1);
  }
  setbkcolor(0);

  // Taken after initgraph, since the text screen and the reset key reuse this driver and mode.
  const RunState state = initialstate(graphdriver, graphmode);
  // The first frame draws at these corners, so they are set before the loop.
  placeoverlays();
  Overlays& o = overlays;
  // Sized once: an image's size depends only on its width and height.
  const unsigned textsize =
      imagesize(o.textx, o.texty, o.textx + textwidth - 1, o.texty + textheight - 1);
  const unsigned barsize = imagesize(o.barx, o.bary, o.barx + barwidth - 1, o.bary + barheight - 1);
  o.textbg = allocate(textsize, "text image background buffer");
  o.textimg = allocate(textsize, "text image buffer");
  o.barbg = allocate(barsize, "bar image background buffer");
  o.barimg = allocate(barsize, "bar image buffer");

  commandloop(state);

  closegraph();
  closingtext();
}
