// The walls of the house: the arrow rules on the four kinds of wrong include and on the
// right ones, then every #include of every source file in the tree against them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/layering/arrows.h"

namespace {

namespace fs = std::filesystem;

struct Include {
  const char* name;
  const char* file;
  const char* header;
  bool angled;
  bool allowed;
};

void PrintTo(const Include& c, std::ostream* out) {
  *out << c.name;
}

class Arrow : public ::testing::TestWithParam<Include> {};

TEST_P(Arrow, IsAllowedOrNot) {
  const Include& c = GetParam();
  const std::optional<std::string> wrong = layering::wrongarrow(c.file, c.header, c.angled);
  EXPECT_EQ(!wrong.has_value(), c.allowed)
      << c.file << " -> " << c.header << ": " << wrong.value_or("allowed");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Arrow,
    ::testing::Values(
        // The four kinds of wrong arrow.
        Include{"ProgramToMachine", "draw/moveoverlays.cpp", "platform/pc/machine.h", false, false},
        Include{"ProgramToDevice", "draw/pattern.cpp", "platform/vga/raster.h", false, false},
        Include{"ProgramToBackend", "control/brellix.cpp", "platform/sdl/backend.h", false, false},
        Include{"ProgramToKeys", "control/commandloop.cpp", "platform/keys/names.h", false, false},
        Include{"MachineToBackend", "platform/pc/graphics.cpp", "platform/headless/backend.h",
                false, false},
        Include{"BackendToProgram", "platform/headless/backend.cpp", "control/brellix.h", false,
                false},
        Include{"SdlOutsideSdl", "platform/headless/png.cpp", "SDL.h", true, false},
        Include{"SdlInTheMachine", "platform/pc/console.cpp", "SDL2/SDL_events.h", true, false},
        Include{"SdlInTheKeys", "platform/keys/translate.h", "SDL_scancode.h", true, false},
        // More that must not be.
        Include{"DeviceToMachine", "platform/vga/raster.cpp", "platform/pc/machine.h", false,
                false},
        Include{"DeviceToDeclarations", "platform/vga/bitmaptext.cpp", "platform/graphics.h", false,
                false},
        Include{"BackendToMachineState", "platform/sdl/window.cpp", "platform/pc/machine.h", false,
                false},
        Include{"SdlToTheProbe", "platform/sdl/backend.cpp", "platform/pc/probe.h", false, false},
        Include{"BackendToBackend", "platform/web/main.cpp", "platform/sdl/argb.h", false, false},
        Include{"MachineToStreams", "platform/pc/system.cpp", "platform/streams/oneline.h", false,
                false},
        Include{"KeysToMachine", "platform/keys/bios.cpp", "platform/pc/machine.h", false, false},
        Include{"ConsoleToSdl", "platform/console/backend.cpp", "platform/sdl/window.h", false,
                false},
        Include{"ConsoleToMachineState", "platform/console/backend.cpp", "platform/pc/machine.h",
                false, false},
        Include{"DrmOutsideConsole", "platform/sdl/window.cpp", "xf86drmMode.h", true, false},
        Include{"XkbInTheKeys", "platform/keys/translate.cpp", "xkbcommon/xkbcommon.h", true,
                false},
        // Text encoding is no device's: the keys and the streams reach it, never the VGA.
        Include{"KeysToDevices", "platform/keys/translate.cpp", "platform/vga/screen.h", false,
                false},
        Include{"StreamsToDevices", "platform/streams/oneline.cpp", "platform/vga/screen.h", false,
                false},
        Include{"TextToDevices", "platform/text/cp437.cpp", "platform/vga/fonts.h", false, false},
        Include{"SharedToABackend", "platform/interactive/settings.cpp", "platform/sdl/video.h",
                false, false},
        // The display systems under SDL are rooms of their own, behind their entry points.
        Include{"SdlCoreIntoX11", "platform/sdl/window.cpp", "platform/sdl/x11/modes.h", false,
                false},
        Include{"X11ToWayland", "platform/sdl/x11/picture.cpp", "platform/sdl/wayland/picture.h",
                false, false},
        Include{"DisplaySystemToMachineState", "platform/sdl/x11/watch.cpp",
                "platform/pc/machine.h", false, false},
        Include{"XlibInSdlCore", "platform/sdl/backend.cpp", "X11/Xlib.h", true, false},
        Include{"WaylandInX11", "platform/sdl/x11/x11.cpp", "wayland-client.h", true, false},
        Include{"WaylandInSdlCore", "platform/sdl/window.cpp", "wayland-client.h", true, false},
        Include{"WindowSystemInSdlCore", "platform/sdl/window.cpp", "SDL_syswm.h", true, false},
        // The arrows of the design.
        Include{"ProgramToDeclarations", "draw/moveoverlays.cpp", "platform/graphics.h", false,
                true},
        Include{"ProgramWithin", "control/commandloop.cpp", "draw/moveoverlays.h", false, true},
        Include{"DeclarationsToScanCodes", "platform/keyboard.h", "platform/keys/scancodes.h",
                false, true},
        Include{"MachineToDevices", "platform/pc/graphics.cpp", "platform/vga/raster.h", false,
                true},
        Include{"MachineToKeys", "platform/pc/keyboard.cpp", "platform/keys/bios.h", false, true},
        Include{"KeysToText", "platform/keys/translate.cpp", "platform/text/cp437.h", false, true},
        Include{"BackendToText", "platform/web/backend.cpp", "platform/text/utf8.h", false, true},
        Include{"BackendToContract", "platform/sdl/backend.h", "platform/pc/backend.h", false,
                true},
        Include{"HeadlessToProbe", "platform/headless/backend.h", "platform/pc/probe.h", false,
                true},
        Include{"BackendToDevices", "platform/headless/png.cpp", "platform/vga/screen.h", false,
                true},
        Include{"SdlInSdl", "platform/sdl/window.h", "SDL_render.h", true, true},
        Include{"SdlCoreToEntryPoint", "platform/sdl/displaysystem.cpp", "platform/sdl/x11/x11.h",
                false, true},
        Include{"DisplaySystemToSdlCore", "platform/sdl/wayland/picture.h",
                "platform/sdl/displaysystem.h", false, true},
        Include{"XlibInX11", "platform/sdl/x11/modes.cpp", "X11/extensions/Xrandr.h", true, true},
        Include{"WaylandInWayland", "platform/sdl/wayland/picture.cpp", "wayland-client.h", true,
                true},
        Include{"WindowSystemInX11", "platform/sdl/x11/watch.cpp", "SDL_syswm.h", true, true},
        Include{"XlibInEndToEnd", "tests/e2e/xserver.cpp", "X11/Xlib.h", true, true},
        Include{"ConsoleToContract", "platform/console/backend.h", "platform/pc/backend.h", false,
                true},
        Include{"ConsoleToShared", "platform/console/backend.h", "platform/interactive/settings.h",
                false, true},
        Include{"DrmInConsole", "platform/console/modesetting.cpp", "xf86drmMode.h", true, true},
        Include{"AppWiresBoth", "apps/brellix.cpp", "platform/sdl/backend.h", false, true},
        Include{"TestsReachAnything", "tests/pc/library_test.cpp", "platform/pc/machine.h", false,
                true},
        Include{"SystemHeaders", "platform/vga/raster.cpp", "cstring", true, true}),
    [](const ::testing::TestParamInfo<Include>& info) { return std::string(info.param.name); });

// Every source file of the tree, relative to the root, but the build's own folders.
std::vector<std::string> sources() {
  const fs::path root = BRELLIX_SOURCE_DIR;
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string relative = fs::relative(it->path(), root).generic_string();
    if (it->is_directory() && (relative.starts_with("build") || relative.starts_with("."))) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension();
    if (it->is_regular_file() && (extension == ".cpp" || extension == ".h")) {
      files.push_back(relative);
    }
  }
  return files;
}

TEST(Tree, EveryIncludeFollowsTheArrows) {
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  const std::vector<std::string> files = sources();
  ASSERT_GT(files.size(), 100u) << "the sources were not found under " << BRELLIX_SOURCE_DIR;
  std::string wrong;
  int count = 0, includes = 0;
  for (const std::string& file : files) {
    std::ifstream in(fs::path(BRELLIX_SOURCE_DIR) / file);
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      ++includes;
      if (auto why = layering::wrongarrow(file, m[2], m[1] == "<")) {
        if (++count <= 20) wrong += "  " + *why + "\n";
      }
    }
  }
  EXPECT_GT(includes, 500);
  EXPECT_EQ(count, 0) << count << " includes cross a wall:\n" << wrong;
}

TEST(Tree, EveryFolderHasItsArrows) {
  for (const std::string& file : sources()) {
    const std::string room = layering::roomof(file);
    if (room.empty()) continue;  // outside the rooms: packaging, scripts
    EXPECT_TRUE(layering::known(room)) << file << " is in " << room << ", which has no arrows";
  }
}

}  // namespace
