// The graphics operations: the machine does the work, the back-end answers detection and
// opens the screen, and each call leaves one trace line.
#include "platform/graphics.h"

#include <optional>
#include <string>

#include "platform/pc/grapherrors.h"
#include "platform/pc/machine.h"
#include "platform/pc/trace.h"
#include "platform/vga/bitmaptext.h"

using pc::current;
using pc::Machine;

namespace {

std::string args(std::initializer_list<int> values) {
  std::string out;
  // Appended in two steps: " " + std::to_string(v) makes GCC 12's -O3 warn falsely.
  for (int v : values) {
    out += ' ';
    out += std::to_string(v);
  }
  return out;
}

// Traces an operation whose arguments are all integers, as its name and their values, when
// the run keeps a trace. The line is made in a function of its own that takes the values
// as they are, so the operation hands them on only when they are traced: a frame of the
// finest grid draws over a thousand lines.
template <typename... Ints>
[[gnu::cold, gnu::noinline]] void write_int_trace(Machine& machine, const char* name,
                                                  Ints... values) {
  machine.probe->trace(name + args({values...}));
}
template <typename... Ints>
inline void trace_ints(Machine& machine, const char* name, Ints... values) {
  if (machine.tracing) [[unlikely]]
    write_int_trace(machine, name, values...);
}

// The driver and mode that detection reports for the display the back-end has.
struct Detection {
  int driver, mode;
};
Detection detected(pc::Adapter adapter) {
  switch (adapter) {
    case pc::Adapter::vga:
      return {VGA, VGAHI};
    case pc::Adapter::ega:
      return {EGA, EGAHI};
    case pc::Adapter::none:
      break;
  }
  return {grNotDetected, 0};
}

// Drawing needs graphics mode; outside it the call does nothing and graphresult says why.
bool drawable(Machine& machine) {
  if (machine.in_graphics) return true;
  machine.error = grNoInitGraph;
  return false;
}

}  // namespace

void EGAVGA_driver() {}

int registerbgidriver(void (*driver)()) {
  Machine& machine = current();
  int result = VGA;
  if (driver == &EGAVGA_driver) {
    machine.driver_registered = true;
  } else {
    result = machine.error = grInvalidDriver;
  }
  machine.traceop([&] {
    return std::string("registerbgidriver ") + (driver == &EGAVGA_driver ? "EGAVGA_driver" : "?") +
           " -> " + std::to_string(result);
  });
  return result;
}

void detectgraph(int* graphdriver, int* graphmode) {
  Machine& machine = current();
  Detection found = detected(machine.backend.adapter());
  *graphdriver = found.driver;
  *graphmode = found.mode;
  if (found.driver < 0) machine.error = grNotDetected;
  machine.traceop([&] { return "detectgraph ->" + args({*graphdriver, *graphmode}); });
}

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver) {
  Machine& machine = current();
  machine.traceop([&] {
    return "initgraph" + args({*graphdriver, *graphmode}) + " " + pc::quoted(pathtodriver);
  });
  int driver = *graphdriver;
  int mode = *graphmode;
  if (driver == DETECT) {
    Detection found = detected(machine.backend.adapter());
    driver = found.driver;
    mode = found.mode;
  }
  int code = grOk;
  if (driver < 0) {
    code = grNotDetected;
  } else if (driver != VGA) {
    code = grInvalidDriver;  // only the VGA's 640 x 480 mode is emulated
  } else if (mode != VGAHI) {
    code = grInvalidMode;
  } else if (!machine.driver_registered) {
    code = grFileNotFound;  // no driver files are ever loaded
  } else {
    // A failure on demand comes with the library's own text; the back-end's with its reason.
    const int demanded = machine.probe != nullptr ? machine.probe->entryfailure() : 0;
    std::optional<std::string> refused;
    if (demanded < 0) {
      code = demanded;
    } else if ((refused = machine.backend.opengraphics())) {
      code = grError;
    }
    if (code < 0) {
      machine.fail_code = code;
      machine.fail_reason = refused.value_or("");
    }
  }
  if (code < 0) {
    machine.error = code;
    *graphdriver = code;
    return;
  }
  machine.in_graphics = true;
  machine.raster.reset();
  machine.error = grOk;
  *graphdriver = driver;
  *graphmode = mode;
}

void closegraph() {
  Machine& machine = current();
  machine.traceop([] { return std::string("closegraph"); });
  if (!machine.in_graphics) return;
  machine.backend.closegraphics();
  machine.in_graphics = false;
  vga::resettext(machine.text);
}

int graphresult() {
  Machine& machine = current();
  int result = machine.error;
  machine.error = grOk;
  machine.traceop([&] { return "graphresult -> " + std::to_string(result); });
  return result;
}

const char* grapherrormsg(int errorcode) {
  Machine& machine = current();
  const char* text = pc::grapherrortext(errorcode);
  if (errorcode == machine.fail_code && !machine.fail_reason.empty()) {
    machine.fail_message = std::string(text) + ": " + machine.fail_reason;
    text = machine.fail_message.c_str();
  }
  machine.traceop([&] { return "grapherrormsg" + args({errorcode}) + " -> " + pc::quoted(text); });
  return text;
}

void setbkcolor(int color) {
  Machine& machine = current();
  trace_ints(machine, "setbkcolor", color);
  if (!drawable(machine)) return;
  // The background is palette entry 0; the palette is not emulated, so only black, the
  // default, can be chosen.
  if (color != 0) machine.error = grError;
}

void setcolor(int color) {
  Machine& machine = current();
  trace_ints(machine, "setcolor", color);
  if (drawable(machine)) machine.raster.pen.colour = color & 15;
}

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  Machine& machine = current();
  machine.traceop([&] {
    std::string style = linestyle == SOLID_LINE ? "SOLID_LINE" : std::to_string(linestyle);
    std::string width = thickness == THICK_WIDTH  ? "THICK_WIDTH"
                        : thickness == NORM_WIDTH ? "NORM_WIDTH"
                                                  : std::to_string(thickness);
    return "setlinestyle " + style + " " + std::to_string(upattern) + " " + width;
  });
  if (!drawable(machine)) return;
  if (linestyle != SOLID_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    machine.error = grError;  // only solid lines, 1 or 3 pixels wide, are drawn
    return;
  }
  // The pattern only shapes user-defined styles; a solid line ignores it.
  machine.raster.pen.thickness = thickness;
}

void setfillstyle(int pattern, int color) {
  Machine& machine = current();
  machine.traceop([&] {
    std::string name = pattern == SOLID_FILL   ? "SOLID_FILL"
                       : pattern == EMPTY_FILL ? "EMPTY_FILL"
                                               : std::to_string(pattern);
    return "setfillstyle " + name + args({color});
  });
  if (!drawable(machine)) return;
  if (pattern != SOLID_FILL && pattern != EMPTY_FILL) {
    machine.error = grError;
    return;
  }
  machine.raster.pen.fillstyle = pattern;
  machine.raster.pen.fillcolour = color & 15;
}

void setviewport(int left, int top, int right, int bottom, int clip) {
  Machine& machine = current();
  trace_ints(machine, "setviewport", left, top, right, bottom, clip);
  if (!drawable(machine)) return;
  if (left < 0 || top < 0 || right >= vga::screenwidth || bottom >= vga::screenheight ||
      left > right || top > bottom) {
    machine.error = grError;
    return;
  }
  machine.raster.pen.viewport = vga::Viewport{left, top, right, bottom, clip != 0};
}

void cleardevice() {
  Machine& machine = current();
  machine.traceop([] { return std::string("cleardevice"); });
  if (drawable(machine)) machine.raster.cleardevice();
}

void clearviewport() {
  Machine& machine = current();
  machine.traceop([] { return std::string("clearviewport"); });
  if (drawable(machine)) machine.raster.clearviewport();
}

void line(int x1, int y1, int x2, int y2) {
  Machine& machine = current();
  trace_ints(machine, "line", x1, y1, x2, y2);
  if (drawable(machine)) machine.raster.line(x1, y1, x2, y2);
}

void circle(int x, int y, int radius) {
  Machine& machine = current();
  trace_ints(machine, "circle", x, y, radius);
  if (drawable(machine)) machine.raster.circle(x, y, radius);
}

void bar(int left, int top, int right, int bottom) {
  Machine& machine = current();
  trace_ints(machine, "bar", left, top, right, bottom);
  if (drawable(machine)) machine.raster.bar(left, top, right, bottom);
}

void rectangle(int left, int top, int right, int bottom) {
  Machine& machine = current();
  trace_ints(machine, "rectangle", left, top, right, bottom);
  if (drawable(machine)) machine.raster.rectangle(left, top, right, bottom);
}

void outtextxy(int x, int y, const char* textstring) {
  Machine& machine = current();
  machine.traceop([&] { return "outtextxy" + args({x, y}) + " " + pc::quoted(textstring); });
  if (drawable(machine)) vga::outtextxy(machine.raster, x, y, textstring);
}

unsigned imagesize(int left, int top, int right, int bottom) {
  Machine& machine = current();
  unsigned size = vga::Raster::imagesize(left, top, right, bottom);
  machine.traceop([&] {
    return "imagesize" + args({left, top, right, bottom}) + " -> " + std::to_string(size);
  });
  return size;
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  Machine& machine = current();
  machine.traceop([&] {
    return "getimage" + args({left, top, right, bottom}) + " " + machine.buffer_name(bitmap);
  });
  if (drawable(machine)) machine.raster.getimage(left, top, right, bottom, bitmap);
}

void putimage(int left, int top, const void* bitmap, int op) {
  Machine& machine = current();
  machine.traceop([&] {
    return "putimage" + args({left, top}) + " " + machine.buffer_name(bitmap) + " " +
           (op == COPY_PUT ? std::string("COPY_PUT") : std::to_string(op));
  });
  if (!drawable(machine)) return;
  if (op != COPY_PUT) {
    machine.error = grError;  // only copying is supported
    return;
  }
  machine.raster.putimage(left, top, bitmap);
}
