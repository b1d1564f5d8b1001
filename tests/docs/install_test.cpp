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

TEST_F(Installed, DesktopEntryStartsTheInstalledProgramWithItsIcon) {
  const auto entry = desktopentry(at("share/applications/brellix.desktop"));
  ASSERT_FALSE(entry.empty()) << "no desktop entry";
  EXPECT_EQ(entry.at("Type"), "Application");
  EXPECT_FALSE(entry.at("Name").empty());
  EXPECT_EQ(entry.at("Terminal"), "false");
  const std::string command = entry.at("Exec").substr(0, entry.at("Exec").find(' '));
  EXPECT_TRUE(fs::exists(at("bin/" + command))) << "Exec names " << command;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon =
        at("share/icons/hicolor/" + folder + "/apps/" + entry.at("Icon") + ".png");
    EXPECT_EQ(pngsize(icon), std::pair(size, size)) << icon;
  }
  EXPECT_TRUE(
      fs::is_regular_file(at("share/icons/hicolor/scalable/apps/" + entry.at("Icon") + ".svg")));
}

// The validators of the desktop entry and of the software centres' metainfo, offline, find
// nothing to report: no error, no warning.
TEST_F(Installed, DesktopEntryAndMetainfoValidate) {
  const Ran entry = testsupport::capture(
      {"desktop-file-validate", at("share/applications/brellix.desktop").string()}, 60s);
  EXPECT_EQ(entry.status, 0) << entry.out << entry.err;
  EXPECT_EQ(entry.out + entry.err, "");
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
