#include "tests/layering/arrows.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace layering {

namespace {

bool startswith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// What the machine shows every back-end: the contract and the run.
bool contract(const std::string& header) {
  return header == "platform/pc/backend.h" || header == "platform/pc/run.h";
}

// The rooms whose files a room's files may include, besides their own and the system's.
struct Arrows {
  std::string_view from;
  std::array<std::string_view, 6> to;
};
constexpr std::array<Arrows, 15> arrows{{
    {"program", {"declarations"}},
    // The declarations name the scan codes the program compares keystrokes with.
    {"declarations", {"keys"}},
    // Text encoding: code page 437 and UTF-8, for every room that reads or writes text.
    {"text", {}},
    {"vga", {}},
    {"keys", {"text"}},
    {"pc", {"declarations", "vga", "keys"}},
    // What the programs owe their standard streams: the back-ends' I/O, never the machine's.
    {"streams", {"text"}},
    {"headless", {"vga", "text", "keys", "streams"}},
    // What the interactive back-ends share: the command line, settings, placement.
    {"interactive", {"vga", "streams"}},
    {"sdl", {"vga", "text", "keys", "streams", "interactive"}},
    // The display systems under SDL: each reaches the SDL back-end's core, never another.
    {"sdl/x11", {"sdl", "vga", "streams", "interactive"}},
    {"sdl/wayland", {"sdl", "vga", "interactive"}},
    {"sdl/kmsdrm", {"sdl"}},
    {"console", {"vga", "text", "keys", "streams", "interactive"}},
    {"web", {"vga", "text", "keys", "streams"}},
}};

bool listed(std::string_view from, std::string_view to) {
  for (const Arrows& a : arrows) {
    if (a.from == from) return std::find(a.to.begin(), a.to.end(), to) != a.to.end();
  }
  return true;  // apps, tools, tests and bench wire things together and may reach anything
}

}  // namespace

bool known(const std::string& room) {
  if (room == "apps" || room == "tools" || room == "tests" || room == "bench") return true;
  return std::any_of(arrows.begin(), arrows.end(), [&](const Arrows& a) { return a.from == room; });
}

namespace {

std::string where(const std::string& room) {
  if (room == "program") return "the program";
  if (room == "declarations") return "platform/*.h";
  if (known(room) && room != "apps" && room != "tools" && room != "tests" && room != "bench")
    return "platform/" + room + "/";
  return room + "/";
}

bool backend(std::string_view room) {
  return room == "headless" || room == "sdl" || room == "web" || room == "console" ||
         startswith(room, "sdl/");
}

// The one header of a display system's folder that the SDL back-end's core sees: the one
// named after the folder ("platform/sdl/x11/x11.h").
bool entrypoint(const std::string& room, const std::string& header) {
  const std::string name = room.substr(std::string_view("sdl/").size());
  return header == "platform/" + room + "/" + name + ".h";
}

}  // namespace

std::string roomof(const std::string& path) {
  for (std::string_view room : {"control/", "draw/", "textscreen/"}) {
    if (startswith(path, room)) return "program";
  }
  for (std::string_view room : {"apps/", "tools/", "tests/", "bench/"}) {
    if (startswith(path, room)) return std::string(room.substr(0, room.size() - 1));
  }
  if (!startswith(path, "platform/")) return "";
  const std::string rest = path.substr(std::string_view("platform/").size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos) return "declarations";
  // Each display system's folder under the SDL back-end is a room of its own.
  const std::size_t inner = rest.find('/', slash + 1);
  if (rest.substr(0, slash) == "sdl" && inner != std::string::npos) return rest.substr(0, inner);
  return rest.substr(0, slash);
}

std::optional<std::string> wrongarrow(const std::string& file, const std::string& header,
                                      bool angled) {
  const std::string from = roomof(file);
  if (angled) {
    // The display system's own headers stay in the back-end made for it; its tests and
    // the benchmark that measures SDL's renderer beside ours use them too.
    const bool sdl = startswith(header, "SDL") || startswith(header, "SDL2/");
    const bool x11 = startswith(header, "X11/");
    // The window system behind SDL's back (SDL_syswm.h brings in Xlib) and Wayland's client
    // library stay in the display systems' folders.
    const bool syswm = header == "SDL_syswm.h" || header == "SDL2/SDL_syswm.h";
    const bool wayland = startswith(header, "wayland-");
    if (wayland) {
      if (from == "sdl/wayland") return std::nullopt;
      return file + " includes <" + header + ">: only platform/sdl/wayland/ may use it";
    }
    if (syswm) {
      if (startswith(from, "sdl/") || startswith(file, "tests/sdl/")) return std::nullopt;
      return file + " includes <" + header +
             ">: only a display system's folder under platform/sdl/ may use it";
    }
    if (x11) {
      if (from == "sdl/x11" || from == "bench" || startswith(file, "tests/sdl/") ||
          startswith(file, "tests/e2e/"))
        return std::nullopt;
      return file + " includes <" + header + ">: only platform/sdl/x11/ may use X11";
    }
    // The kernel's mode setting, input devices and keyboard layouts stay in the console's.
    const bool console = startswith(header, "xf86drm") || startswith(header, "libevdev/") ||
                         startswith(header, "xkbcommon/");
    if (console) {
      if (from == "console" || startswith(file, "tests/console/")) return std::nullopt;
      return file + " includes <" + header + ">: only platform/console/ may use it";
    }
    if (!sdl) return std::nullopt;
    if (from == "sdl" || startswith(from, "sdl/") || from == "bench" ||
        startswith(file, "tests/sdl/"))
      return std::nullopt;
    // The console's key table is checked against the SDL one's.
    if (startswith(file, "tests/console/")) return std::nullopt;
    return file + " includes <" + header + ">: only platform/sdl/ may use SDL";
  }
  const std::string to = roomof(header);
  if (to.empty() || to == from) return std::nullopt;
  // A back-end sees of the machine only its contract; the probe is the headless one's.
  if (backend(from) && to == "pc") {
    if (contract(header)) return std::nullopt;
    if (from == "headless" && header == "platform/pc/probe.h") return std::nullopt;
    return file + " includes " + header + ": a back-end sees only the machine's contract";
  }
  // The SDL back-end's core sees of a display system only its entry point.
  if (from == "sdl" && startswith(to, "sdl/")) {
    if (entrypoint(to, header)) return std::nullopt;
    return file + " includes " + header + ": platform/sdl/ sees of " + where(to) +
           " only its entry point";
  }
  if (listed(from, to)) return std::nullopt;
  return file + " includes " + header + ": " + where(from) + " may not reach " + where(to);
}

}  // namespace layering
