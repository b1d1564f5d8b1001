// `cmake --install` of this build puts a working program under a prefix: the two binaries,
// their manual pages, a desktop entry whose command and icons are there too, and the
// metainfo, both as their validators want them. The manual pages format without a warning.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/docs/documents.h"
#include "tests/support/process.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Ran;

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix = new testsupport::TempDir;
    install = testsupport::capture(
        {CMAKE_COMMAND, "--install", BRELLIX_BINARY_DIR, "--prefix", prefix->path().string()}, 60s);
  }
  static void TearDownTestSuite() {
    delete prefix;
    prefix = nullptr;
  }
  void SetUp() override { ASSERT_EQ(install.status, 0) << install.out << install.err; }

  static fs::path at(const std::string& path) { return prefix->path() / path; }

  static testsupport::TempDir* prefix;
  static testsupport::Ran install;
};

testsupport::TempDir* Installed::prefix = nullptr;
testsupport::Ran Installed::install;

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> desktopentry(const fs::path& path) {
  std::map<std::string, std::string> keys;
  std::ifstream in(path);
  bool group = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[")) {
      group = line == "[Desktop Entry]";
    } else if (group && line.find('=') != std::string::npos) {
      keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
  }
  return keys;
}

std::pair<int, int> pngsize(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {0, 0};
  const std::pair<int, int> size{static_cast<int>(image.width), static_cast<int>(image.height)};
  png_image_free(&image);
  return size;
}

TEST_F(Installed, BinariesRun) {
  for (const char* name : {"bin/brellix", "bin/brellix-replay"}) {
    const fs::perms perms = fs::status(at(name)).permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none) << name << " is not installed";
  }
  for (const std::string name : {"brellix", "brellix-replay"}) {
    const testsupport::Ran help = testsupport::capture({at("bin/" + name).string(), "--help"}, 60s);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with("Usage: " + name + " ")) << help.out;
  }
}

TEST_F(Installed, ManualPagesAreTheSourcePagesCompressed) {
  for (const std::string page : {"brellix.1", "brellix-replay.1"}) {
    const fs::path installed = at("share/man/man1/" + page + ".gz");
    ASSERT_TRUE(fs::exists(installed)) << installed;
    const testsupport::Ran unpacked =
        testsupport::capture({"gzip", "-dc", installed.string()}, 60s);
    EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_TRUE(unpacked.out == docs::readsource("man/" + page))
        << installed << " is not man/" << page << " as it stands: build the manpages target";
  }
}

// Two menu entries: the program on its own, and the program in a terminal that stays open
// after it, so that its closing text and any reason it could not start can be read.
TEST_F(Installed, DesktopEntriesStartTheInstalledProgramWithItsIcon) {
  const struct {
    const char* file;
    const char* terminal;
  } entries[] = {{"brellix.desktop", "false"}, {"brellix-terminal.desktop", "true"}};
  for (const auto& [file, terminal] : entries) {
    SCOPED_TRACE(file);
    const auto entry = desktopentry(at(std::string("share/applications/") + file));
    ASSERT_FALSE(entry.empty()) << "no desktop entry";
    EXPECT_EQ(entry.at("Type"), "Application");
    EXPECT_FALSE(entry.at("Name").empty());
    EXPECT_EQ(entry.at("Terminal"), terminal);
    const std::string command = entry.at("Exec").substr(0, entry.at("Exec").find(' '));
    if (entry.at("Terminal") == "false") {
      EXPECT_TRUE(fs::exists(at("bin/" + command))) << "Exec names " << command;
    } else {
      // A shell runs the program and then waits for Enter: it must name the program.
      EXPECT_EQ(entry.at("TryExec"), "brellix");
      EXPECT_TRUE(fs::exists(at("bin/" + entry.at("TryExec"))));
      EXPECT_TRUE(entry.at("Exec").starts_with("sh -c \"brellix;")) << entry.at("Exec");
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const std::string folder = std::to_string(size) + "x" + std::to_string(size);
      const fs::path icon =
          at("share/icons/hicolor/" + folder + "/apps/" + entry.at("Icon") + ".png");
      EXPECT_EQ(pngsize(icon), std::pair(size, size)) << icon;
    }
    EXPECT_TRUE(
        fs::is_regular_file(at("share/icons/hicolor/scalable/apps/" + entry.at("Icon") + ".svg")));
  }
}

// The terminal entry's command, run by a shell as the desktop would, shows the closing
// text and waits for Enter before the terminal closes.
TEST_F(Installed, TerminalEntryShowsTheClosingTextAndWaits) {
  const auto entry = desktopentry(at("share/applications/brellix-terminal.desktop"));
  const std::string exec = entry.at("Exec");
  const std::string script = exec.substr(7, exec.size() - 8);  // inside sh -c "..."
  // The program as a stand-in that only says something: no display is needed.
  testsupport::TempDir bin;
  std::ofstream(bin / "brellix") << "#!/bin/sh\necho closing text\n";
  fs::permissions(bin / "brellix", fs::perms::owner_all);
  const Ran shown = testsupport::capture(
      {"sh", "-c", "echo | PATH=\"$1\":/usr/bin:/bin sh -c \"$2\"", "sh", bin.path(), script}, 60s);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "closing text\n\nPress Enter to close this window. ");
}

// The validators of the desktop entries and of the software centres' metainfo, offline, find
// nothing to report: no error, no warning.
TEST_F(Installed, DesktopEntryAndMetainfoValidate) {
  for (const char* file : {"brellix.desktop", "brellix-terminal.desktop"}) {
    const Ran entry = testsupport::capture(
        {"desktop-file-validate", at(std::string("share/applications/") + file).string()}, 60s);
    EXPECT_EQ(entry.status, 0) << entry.out << entry.err;
    EXPECT_EQ(entry.out + entry.err, "");
  }
  std::vector<fs::path> metainfo;
  for (const auto& file : fs::directory_iterator(at("share/metainfo"))) {
    metainfo.push_back(file.path());
  }
  ASSERT_EQ(metainfo.size(), 1u);
  const Ran validated =
      testsupport::capture({"appstreamcli", "validate", "--no-net", metainfo[0].string()}, 60s);
  EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
  for (const std::string kind : {"E: ", "W: "}) {
    EXPECT_EQ(validated.out.find(kind), std::string::npos) << validated.out;
  }
  // It names the installed desktop entry and the version of this build.
  const std::string xml = testsupport::readfile(metainfo[0]);
  EXPECT_NE(xml.find("<launchable type=\"desktop-id\">brellix.desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(xml.find("<release version=\"" BRELLIX_VERSION "\""), std::string::npos);
}

// The documents installed are the user's: a short README, not the developers' one with its
// set-up, tests and benchmarks; the copyright file and the changelog.
TEST_F(Installed, DocumentsAreTheUsers) {
  const fs::path doc = at("share/doc/brellix");
  EXPECT_TRUE(testsupport::readfile(doc / "README.md") == docs::readsource("docs/README.md"));
  EXPECT_TRUE(testsupport::readfile(doc / "copyright") == docs::readsource("packaging/copyright"));
  EXPECT_TRUE(fs::is_regular_file(doc / "changelog.gz"));
  EXPECT_EQ(docs::readsource("docs/README.md").find("scripts/"), std::string::npos)
      << "the user's README sends its reader to the source tree";
}

// The files that one install put in a fresh prefix, under folders that were there before
// (bin/, share/applications/) and folders it made: the uninstall script removes the files
// and the folders the install made, also after a second install over the first, and leaves
// the folders that were there before.
TEST(Uninstalling, LeavesThePrefixAsItWas) {
  testsupport::TempDir top;
  const fs::path prefix = top / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share/applications");
  for (int round = 0; round < 2; ++round) {
    const Ran install = testsupport::capture(
        {CMAKE_COMMAND, "--install", BRELLIX_BINARY_DIR, "--prefix", prefix.string()}, 60s);
    ASSERT_EQ(install.status, 0) << install.out << install.err;
  }
  ASSERT_TRUE(fs::exists(prefix / "share/doc/brellix/README.md"));
  const Ran uninstall = testsupport::capture(
      {CMAKE_COMMAND, "-P", std::string(BRELLIX_BINARY_DIR) + "/uninstall.cmake"}, 60s);
  ASSERT_EQ(uninstall.status, 0) << uninstall.out << uninstall.err;
  std::set<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
    left.insert(fs::relative(entry.path(), prefix).string());
  }
  EXPECT_EQ(left, (std::set<std::string>{"bin", "share", "share/applications"}));
  // Nothing installed from this build any more: the script says so and fails.
  const Ran again = testsupport::capture(
      {CMAKE_COMMAND, "-P", std::string(BRELLIX_BINARY_DIR) + "/uninstall.cmake"}, 60s);
  EXPECT_NE(again.status, 0);
}

// The README's one apt-get line for building names what scripts/setup installs without
// --test, no more and no fewer.
TEST(Installing, ReadmeNamesThePackagesThatSetupInstallsForBuilding) {
  std::set<std::string> readme;
  for (const std::string& code : docs::markdowncode(docs::readsource("README.md"))) {
    if (!code.starts_with("sudo apt-get install ")) continue;
    const std::vector<std::string> words = docs::splitcommand(code);
    readme.insert(words.begin() + 3, words.end());
  }
  std::set<std::string> setup;
  std::istringstream script(docs::readsource("scripts/setup"));
  bool inside = false;
  for (std::string line; std::getline(script, line);) {
    if (line == "build=(")
      inside = true;
    else if (line == ")")
      inside = false;
    else if (inside && !line.starts_with("  #"))
      setup.insert(line.substr(line.find_first_not_of(' ')));
  }
  ASSERT_FALSE(setup.empty()) << "no build=( ... ) list in scripts/setup";
  EXPECT_EQ(readme, setup);
}

TEST(ManualPages, FormatWithoutWarnings) {
  for (const std::string page : {"man/brellix.1", "man/brellix-replay.1"}) {
    const testsupport::Ran formatted =
        testsupport::capture({"groff", "-t", "-man", "-Tutf8", "-ww", "-z",
                              std::string(BRELLIX_SOURCE_DIR) + "/" + page},
                             60s);
    EXPECT_EQ(formatted.status, 0) << page;
    EXPECT_EQ(formatted.err, "") << page;
  }
}

}  // namespace
