// One version everywhere: the project's, which the closing text announces as "Ver. M.N", the
// programs print for --version and the manual pages carry.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/docs/documents.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;

const std::string version = BRELLIX_VERSION;

TEST(Version, IsTheOneTheClosingTextAnnounces) {
  const testsupport::Ran ran = testsupport::capture(
      {BRELLIX_REPLAY, "--keys", "Esc", "--out", testing::TempDir() + "version-screens"}, 60s);
  ASSERT_EQ(ran.status, 0) << ran.err;
  std::smatch announced;
  ASSERT_TRUE(std::regex_search(ran.out, announced, std::regex(R"(Brellix Ver\. (\d+)\.(\d+))")))
      << ran.out;
  // The closing dot makes the minor number match whole: an announced 1.2 fits 1.2.3 but not
  // 1.20.0.
  EXPECT_TRUE(version.starts_with(announced[1].str() + "." + announced[2].str() + "."))
      << "the project is " << version << ", the program says " << announced[0];
}

TEST(Version, IsWhatEachProgramPrints) {
  // std::pair deduces const char* from string literals of different lengths, so both entries share
  // the one type a braced list needs.
  for (const auto& [program, name] :
       {std::pair{BRELLIX, "brellix"}, std::pair{BRELLIX_REPLAY, "brellix-replay"}}) {
    const testsupport::Ran ran = testsupport::capture({program, "--version"}, 60s);
    EXPECT_EQ(ran.status, 0) << name;
    // Compared whole, so an extra line or a missing newline fails as well.
    EXPECT_EQ(ran.out, std::string(name) + " " + version + "\n");
    EXPECT_EQ(ran.err, "") << name;
  }
}

TEST(Version, IsInTheHeadingOfEachManualPage) {
  for (const std::string page : {"man/brellix.1", "man/brellix-replay.1"}) {
    std::smatch heading;
    const std::string text = docs::readsource(page);
    // The pattern cannot cross a newline before the quoted name, so the version comes from the .TH
    // line itself. The page is kept in a variable because the match refers into it.
    ASSERT_TRUE(std::regex_search(text, heading, std::regex(R"re(\.TH [^\n]*"Brellix ([^"]*)")re")))
        << page;
    EXPECT_EQ(heading[1], version) << page;
  }
}

}  // namespace
