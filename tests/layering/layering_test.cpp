// The walls of the house: the table of arrows that the build walls the rooms with, its rules
// on the four kinds of wrong include and on the right ones, then every #include of every
// source file in the tree against them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/layering/arrows.h"

namespace {

namespace fs = std::filesystem;

// The table the build reads too.
const layering::Arrows& arrows() {
  // A function-local static is built on the first call, so the table is read once and shared by
  // the tests that use it. If reading throws, the exception lands in the test that asked, not
  // before main, and the next call tries again.
  static const layering::Arrows table =
      layering::Arrows::read(std::string(BRELLIX_SOURCE_DIR) + "/arrows.txt");
  return table;
}

// Every case below has a name, which names its test and is printed for it.
template <class Case>
std::string named(const ::testing::TestParamInfo<Case>& info) {
  // googletest accepts only letters, digits and underscores in a name given this way, and wants no
  // two alike within an instantiation. That is why the rows are named in CamelCase; a space or a
  // repeated name ends the run before any test starts.
  return info.param.name;
}

// One include statement and the verdict expected of it. The last two fields of a row are easy to
// swap: first whether it is written with angle brackets, then whether it is allowed. XlibInSdlCore
// ends in true, false: angled and forbidden.
struct Include {
  const char* name;
  const char* file;
  const char* header;
  bool angled;
  bool allowed;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Include. Without it a failing case would print the bytes of the struct instead of its name.
void PrintTo(const Include& c, std::ostream* out) {
  *out << c.name;
}

// The empty fixture only carries the parameter for TEST_P. Its cases run as the suite Rules/Arrow,
// apart from the plain suite Arrow that the TEST further down belongs to.
class Arrow : public ::testing::TestWithParam<Include> {};

// Only the verdict is checked here, against arrows.txt itself; the wording of the reasons has its
// own test below. An arrow changed in that file may therefore need its row changed here too.
TEST_P(Arrow, IsAllowedOrNot) {
  const Include& c = GetParam();
  const std::optional<std::string> wrong = arrows().wrongarrow(c.file, c.header, c.angled);
  // An empty optional means the include is allowed. For ProgramToMachine the row says false, so a
  // reason must come back; if none does, the failure prints "allowed" in its place.
  EXPECT_EQ(!wrong.has_value(), c.allowed)
      << c.file << " -> " << c.header << ": " << wrong.value_or("allowed");
}

// The paths are plain strings, and this test opens none of them. Most rules are covered from both
// sides, as with xf86drmMode.h, refused in platform/sdl/ and accepted in platform/console/, so a
// table that forbids or allows too much fails either way.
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
        // The parser knows no program whose options it reads.
        Include{"ParserToAProgram", "platform/commandline/parse.cpp", "platform/headless/options.h",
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
    named<Include>);

// What a wrong include is told: the generic wall, a part's own reason, a library's users.
TEST(Arrow, SaysWhichWallItCrosses) {
  // The generic wall names both rooms by their folders. These comparisons are exact, so any change
  // to the wording of the messages has to be made here as well.
  EXPECT_EQ(arrows().wrongarrow("platform/pc/system.cpp", "platform/streams/oneline.h", false),
            "platform/pc/system.cpp includes platform/streams/oneline.h: platform/pc/ may not "
            "reach platform/streams/");
  // The program has more than one folder (control/ and draw/ both appear in the rows above), so
  // the message calls it "the program" instead of giving a path.
  EXPECT_EQ(arrows().wrongarrow("draw/pattern.cpp", "platform/vga/raster.h", false),
            "draw/pattern.cpp includes platform/vga/raster.h: the program may not reach "
            "platform/vga/");
  // Here a reason of its own follows the colon, in place of the generic "may not reach
  // platform/pc/".
  EXPECT_EQ(arrows().wrongarrow("platform/sdl/backend.cpp", "platform/pc/probe.h", false),
            "platform/sdl/backend.cpp includes platform/pc/probe.h: a back-end sees only the "
            "machine's contract");
  // An angled header keeps its brackets in the message, and the reason names the library and who
  // may use it.
  EXPECT_EQ(arrows().wrongarrow("platform/headless/png.cpp", "SDL.h", true),
            "platform/headless/png.cpp includes <SDL.h>: only platform/sdl/ may use SDL");
  // Tests may reach any room through a quoted include, as TestsReachAnything shows, but that does
  // not open the libraries to them: tests/vm/ is no user of libevdev.
  EXPECT_EQ(arrows().wrongarrow("tests/vm/boot.cpp", "libevdev/libevdev.h", true),
            "tests/vm/boot.cpp includes <libevdev/libevdev.h>: only platform/console/ may use "
            "libevdev");
}

// A room nested in another, with a part of the outer one that the inner one reaches: the
// longest folder that holds a file names its room, and each side keeps to its own arrows.
const char* const nested = R"(
room program control/
program -> vga
vga ->
sdl -> vga, x11part
sdl/x11 -> vga, sdlinterface
part sdlinterface platform/sdl/displaysystem.h : a display system sees only the SDL room's interface
part x11part platform/sdl/x11/display.h
uses X11: X11/ -> sdl/x11, tests/x11/
)";

// Like Include, but a forbidden row gives the message it expects instead of a flag.
struct Nested {
  const char* name;
  const char* file;
  const char* header;
  bool angled;
  // Otherwise the text after "includes ", beginning with the header, in angle brackets when it is
  // angled. The test puts the file in front.
  const char* wrong;  // nullptr: allowed
};

void PrintTo(const Nested& c, std::ostream* out) {
  *out << c.name;
}

class NestedRoom : public ::testing::TestWithParam<Nested> {};

TEST_P(NestedRoom, KeepsToItsOwnArrows) {
  // Each case parses the small table afresh from the string above, so these results do not depend
  // on arrows.txt.
  std::istringstream table(nested);
  const layering::Arrows nestedarrows = layering::Arrows::parse(table);
  const Nested& c = GetParam();
  const std::optional<std::string> wrong = nestedarrows.wrongarrow(c.file, c.header, c.angled);
  if (c.wrong == nullptr) {
    // The streamed part is evaluated only when the expectation fails, and then there is a value to
    // dereference.
    EXPECT_FALSE(wrong.has_value()) << *wrong;
  } else {
    // If a forbidden include is let through, "allowed" is compared with the expected sentence and
    // the case fails with both texts shown.
    EXPECT_EQ(wrong.value_or("allowed"), std::string(c.file) + " includes " + c.wrong);
  }
}

// The inner room lists sdlinterface, not sdl, so displaysystem.h passes and window.h is refused
// with that part's reason. x11part has no reason written, so modes.h gets the generic sentence.
// The program's row lists only vga, so display.h is refused to it although it belongs to a part.
INSTANTIATE_TEST_SUITE_P(
    Table, NestedRoom,
    ::testing::Values(
        Nested{"InnerToItsInterface", "platform/sdl/x11/keys.cpp", "platform/sdl/displaysystem.h",
               false, nullptr},
        Nested{"InnerWithin", "platform/sdl/x11/keys.cpp", "platform/sdl/x11/display.h", false,
               nullptr},
        Nested{"InnerPastItsInterface", "platform/sdl/x11/keys.cpp", "platform/sdl/window.h", false,
               "platform/sdl/window.h: a display system sees only the SDL room's interface"},
        Nested{"OuterToTheInnerPart", "platform/sdl/backend.cpp", "platform/sdl/x11/display.h",
               false, nullptr},
        Nested{"OuterPastTheInnerPart", "platform/sdl/backend.cpp", "platform/sdl/x11/modes.h",
               false, "platform/sdl/x11/modes.h: platform/sdl/ may not reach platform/sdl/x11/"},
        Nested{"LibraryInTheInner", "platform/sdl/x11/keys.cpp", "X11/Xlib.h", true, nullptr},
        Nested{"LibraryInAFolder", "tests/x11/keys_test.cpp", "X11/Xlib.h", true, nullptr},
        Nested{"LibraryInTheOuter", "platform/sdl/window.cpp", "X11/Xlib.h", true,
               "<X11/Xlib.h>: only platform/sdl/x11/ may use X11"},
        Nested{"TheProgramOutside", "control/brellix.cpp", "platform/sdl/x11/display.h", false,
               "platform/sdl/x11/display.h: the program may not reach platform/sdl/x11/"}),
    named<Nested>);

TEST(Table, NamesTheRoomOfTheLongestFolder) {
  std::istringstream table(nested);
  const layering::Arrows nestedarrows = layering::Arrows::parse(table);
  EXPECT_EQ(nestedarrows.roomof("platform/sdl/x11/keys.cpp"), "sdl/x11");
  EXPECT_EQ(nestedarrows.roomof("platform/sdl/window.cpp"), "sdl");
  // This table has no row for sdl/wayland, so the longest folder that still matches is
  // platform/sdl/.
  EXPECT_EQ(nestedarrows.roomof("platform/sdl/wayland/seat.cpp"), "sdl");
  // This folder comes from the table's room line; sdl and vga have no such line and go by
  // platform/ and their name.
  EXPECT_EQ(nestedarrows.roomof("control/brellix.cpp"), "program");
  // A folder of platform/ without a row still gets a room name, and known() then denies it.
  // EveryFolderHasItsArrows needs this pair: an empty name would make it skip the new folder.
  EXPECT_EQ(nestedarrows.roomof("platform/streams/oneline.h"), "streams");
  EXPECT_FALSE(nestedarrows.known("streams"));
  EXPECT_EQ(nestedarrows.roomof("scripts/test"), "");
}

// A table that must be refused, with the exact text of the exception.
struct Broken {
  const char* name;
  const char* table;
  const char* error;
};

void PrintTo(const Broken& c, std::ostream* out) {
  *out << c.name;
}

class BrokenTable : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenTable, SaysWhatIsWrong) {
  std::istringstream table(GetParam().table);
  try {
    // The result is dropped, since only the exception matters. An exception of another type passes
    // the catch below, and googletest reports it as a failure.
    layering::Arrows::parse(table);
    ADD_FAILURE() << "the table was read";
  } catch (const std::runtime_error& e) {
    // One side is made a std::string so that the characters are compared; two char pointers would
    // be compared by address.
    EXPECT_EQ(std::string(e.what()), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenTable,
    ::testing::Values(
        Broken{"UnknownTarget", "vga ->\npc -> vga, vgaa\n",
               "pc -> vgaa: no room or part of that name"},
        Broken{"Unreadable", "vga ->\npc => vga\n",
               "line 2: neither a room, a part, a library nor a row of arrows: pc => vga"},
        Broken{"RowTwice", "vga ->\nvga -> pc\n", "line 2: the arrows of vga given twice"},
        Broken{"RoomWithoutRow", "room program control/\nvga ->\n",
               "room program has no row of arrows"},
        Broken{"FolderWithoutSlash", "room program control\n",
               "line 1: a room's folder ends in /: control"},
        Broken{"PartOfTwoRooms", "vga ->\npc ->\npart p platform/vga/a.h platform/pc/b.h\n",
               "the headers of part p are not all of one room of the table"},
        Broken{"LibraryUser", "vga ->\nuses SDL: SDL -> sdl\n",
               "uses SDL: sdl is neither a room nor a folder"}),
    named<Broken>);

// Every source file of the tree, relative to the root, but the build's own folders.
std::vector<std::string> sources() {
  const fs::path root = BRELLIX_SOURCE_DIR;
  std::vector<std::string> files;
  // The loop keeps the iterator in hand, which a range-for would hide, because skipping a folder
  // is a call on the iterator.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    // generic_string writes forward slashes on every system, as the folders in the table do.
    const std::string relative = fs::relative(it->path(), root).generic_string();
    // The path is relative to the root, so only top-level folders match: build-debug/ is skipped,
    // while a platform/build/ would be walked.
    if (it->is_directory() && (relative.starts_with("build") || relative.starts_with("."))) {
      // Without this, continue would pass over the folder's own entry, but the next increment
      // would still go down into it.
      it.disable_recursion_pending();
      continue;
    }
    // Sources with any other extension, such as .hpp or .cc, are not checked until they are added
    // here.
    const std::string extension = it->path().extension();
    if (it->is_regular_file() && (extension == ".cpp" || extension == ".h")) {
      files.push_back(relative);
    }
  }
  return files;
}

TEST(Tree, EveryIncludeFollowsTheArrows) {
  // Group 1 is the opening quote or bracket, group 2 the header. Spaces around the # are accepted;
  // a line that starts with // does not match.
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  const std::vector<std::string> files = sources();
  // With too few files there would be hardly an include to object to and the test would pass for
  // nothing, so it stops here.
  ASSERT_GT(files.size(), 100u) << "the sources were not found under " << BRELLIX_SOURCE_DIR;
  std::string wrong;
  int count = 0, includes = 0;
  for (const std::string& file : files) {
    std::ifstream in(fs::path(BRELLIX_SOURCE_DIR) / file);
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      ++includes;
      // The opening character tells wrongarrow which kind of include it has: "<" makes it angled.
      if (auto why = arrows().wrongarrow(file, m[2], m[1] == "<")) {
        // Each wrong include is counted, but only the first twenty are written out: 25 of them
        // give a count of 25 and 20 lines.
        if (++count <= 20) wrong += "  " + *why + "\n";
      }
    }
  }
  // Guards the pattern as the check above guards the file list: if it matched nothing, count would
  // stay 0 and look like success.
  EXPECT_GT(includes, 500);
  EXPECT_EQ(count, 0) << count << " includes cross a wall:\n" << wrong;
}

TEST(Tree, EveryFolderHasItsArrows) {
  for (const std::string& file : sources()) {
    // A new folder under platform/ shows up here by its first source file, even if no include
    // crosses a wall yet. The check runs per file, so each file of such a folder is reported.
    const std::string room = arrows().roomof(file);
    if (room.empty()) continue;  // outside the rooms: packaging, scripts
    EXPECT_TRUE(arrows().known(room)) << file << " is in " << room << ", which has no arrows";
  }
}

}  // namespace
