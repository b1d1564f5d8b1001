// The Debian package, built twice by packaging/build-deb as Debian builds it (the fixture
// package_builds): from its source package, with debhelper. lintian --pedantic finds nothing
// to warn of in the source or the binary, the binaries carry the distribution's hardening
// and no section that stripping removes, and the two builds are the same bytes. The
// copyright file quotes the console fonts' notices as their own package gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/process.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::capture;
using testsupport::Ran;

const fs::path source = BRELLIX_SOURCE_DIR;

// The two packages that the fixture package_builds made, the first one unpacked.
class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree = new testsupport::TempDir;
    unpacked = capture({"dpkg-deb", "-x", deb("a"), tree->path()}, 60s);
  }
  static void TearDownTestSuite() {
    delete tree;
    tree = nullptr;
  }
  void SetUp() override {
    for (const char* build : {"a", "b"}) ASSERT_TRUE(fs::is_regular_file(deb(build))) << build;
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  }

  // The package of one build: the last line that packaging/build-deb printed.
  static fs::path deb(const std::string& build) {
    std::string log = testsupport::readfile(fs::path(BRELLIX_PACKAGES_DIR) / (build + ".log"));
    while (log.ends_with("\n")) log.pop_back();
    return log.substr(log.rfind('\n') + 1);
  }

  static testsupport::TempDir* tree;
  static Ran unpacked;
};

testsupport::TempDir* Package::tree = nullptr;
Ran Package::unpacked;

// Nothing but the tags that the package's lintian overrides explain (not shown here).
TEST_F(Package, LintianPedanticReportsNothingForSourceOrBinary) {
  const fs::path dsc = fs::path(deb("a")).parent_path() / "brellix_" BRELLIX_DEBIAN_VERSION ".dsc";
  ASSERT_TRUE(fs::is_regular_file(dsc)) << dsc;
  const Ran lintian = capture({"lintian", "--pedantic", "--display-info", "--display-experimental",
                               "--fail-on", "error,warning,info,pedantic", deb("a"), dsc},
                              300s);
  EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
  std::istringstream lines(lintian.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.starts_with("N: ") || line == "N:") << line;
  }
  std::cout << lintian.out;
}

TEST_F(Package, IsTheSameBytesWhenBuiltTwice) {
  EXPECT_EQ(fs::path(deb("a")).filename(), fs::path(deb("b")).filename());
  EXPECT_TRUE(testsupport::readfile(deb("a")) == testsupport::readfile(deb("b")))
      << deb("a") << " and " << deb("b") << " differ";
  for (const std::string file : {"brellix_" BRELLIX_UPSTREAM_VERSION ".orig.tar.xz",
                                 "brellix_" BRELLIX_DEBIAN_VERSION ".dsc"}) {
    const fs::path a = fs::path(deb("a")).parent_path() / file;
    const fs::path b = fs::path(deb("b")).parent_path() / file;
    ASSERT_TRUE(fs::is_regular_file(a)) << a;
    EXPECT_TRUE(testsupport::readfile(a) == testsupport::readfile(b))
        << a << " and " << b << " differ";
  }
}

TEST_F(Package, BinariesCarryTheDistributionsHardening) {
  for (const std::string binary : {"usr/bin/brellix", "usr/bin/brellix-replay"}) {
    const fs::path path = tree->path() / binary;
    const Ran dynamic = capture({"readelf", "--wide", "--dynamic", path}, 60s);
    const Ran segments = capture({"readelf", "--wide", "--program-headers", path}, 60s);
    const Ran symbols = capture({"readelf", "--wide", "--dyn-syms", path}, 60s);
    ASSERT_EQ(dynamic.status | segments.status | symbols.status, 0) << binary;
    EXPECT_TRUE(std::regex_search(dynamic.out, std::regex(R"(FLAGS_1\)\s+Flags:.*\bPIE\b)")))
        << binary << " is no position-independent executable";
    EXPECT_TRUE(std::regex_search(dynamic.out, std::regex(R"(\bBIND_NOW\b|Flags:.*\bNOW\b)")))
        << binary << " is not bound at start-up";
    EXPECT_NE(segments.out.find("GNU_RELRO"), std::string::npos) << binary << ": no RELRO";
    EXPECT_NE(symbols.out.find("__stack_chk_fail"), std::string::npos)
        << binary << ": no stack protector";
    EXPECT_TRUE(std::regex_search(symbols.out, std::regex(R"(__\w+_chk\b)")))
        << binary << ": no fortified functions";
    const Ran sections = capture({"readelf", "--wide", "--section-headers", path}, 60s);
    ASSERT_EQ(sections.status, 0) << binary;
    EXPECT_EQ(sections.out.find(" .comment "), std::string::npos) << binary << " keeps .comment";
    EXPECT_EQ(sections.out.find(" .debug_info "), std::string::npos)
        << binary << " is not stripped";
  }
}

// Runs of white space as one space, so that a notice wrapped or indented otherwise matches.
std::string words(const std::string& text) {
  return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

// The text of one license paragraph of a DEP-5 file: its continuation lines, with " ." as
// an empty line.
std::string licensetext(const std::string& copyright, const std::string& name) {
  std::istringstream in(copyright);
  std::string text;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(" ")) {
      inside = line == "License: " + name && text.empty();
      continue;
    }
    if (inside) text += (line == " ." ? std::string() : line.substr(1)) + "\n";
  }
  return text;
}

TEST(Copyright, QuotesTheConsoleFontsNoticesAsTheirPackageGivesThem) {
  const fs::path doc = "/usr/share/doc/console-setup-linux";
  if (!fs::exists(doc / "copyright") || !fs::exists(doc / "copyright.fonts.gz")) {
    GTEST_SKIP() << "this machine has no " << doc << "/copyright and copyright.fonts.gz to "
                 << "check the notices against (install console-setup-linux with its documents)";
  }
  const std::string ours = testsupport::readfile(source / "packaging/copyright");
  const std::string theirs = testsupport::readfile(doc / "copyright");
  const Ran fonts = capture({"gzip", "-dc", doc / "copyright.fonts.gz"}, 60s);
  ASSERT_EQ(fonts.status, 0) << fonts.err;

  const std::string publicdomain = licensetext(ours, "public-domain");
  std::smatch quoted;
  ASSERT_TRUE(std::regex_search(publicdomain, quoted, std::regex("\"([^\"]+)\"")));
  EXPECT_NE(words(theirs).find(words(quoted[1])), std::string::npos) << quoted[1];

  // After its first paragraph, which says where it comes from, the notice word for word.
  const std::string vga16 = licensetext(ours, "u-vga16");
  const std::string notice = vga16.substr(vga16.find("\n\n") + 2);
  ASSERT_FALSE(words(notice).empty());
  EXPECT_NE(words(fonts.out).find("== u_vga16.bdf " + words(notice)), std::string::npos) << notice;
}

}  // namespace
