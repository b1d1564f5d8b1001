// The manual page of each program describes the options that its --help lists, no more and
// no fewer; the README names every option of brellix's.
#include "platform/headless/options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/interactive/commandline.h"
#include "tests/docs/documents.h"

namespace {

struct Program {
  const char* name;
  const char* page;
  std::string usage;
};

void PrintTo(const Program& program, std::ostream* os) {
  *os << program.name;
}

class Options : public ::testing::TestWithParam<Program> {};

TEST_P(Options, OfTheManualPageAreThoseHelpLists) {
  const std::set<std::string> help = docs::usageoptions(GetParam().usage);
  ASSERT_FALSE(help.empty()) << "--help lists no options";
  EXPECT_EQ(docs::manualoptions(docs::readsource(GetParam().page)), help);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, Options,
    ::testing::Values(Program{"brellix", "man/brellix.1", interactive::usage()},
                      Program{"brellix_replay", "man/brellix-replay.1", headless::usage()}),
    [](const auto& info) { return std::string(info.param.name); });

// The developers' README and the user's, installed with the program.
const char* const readmes[] = {"README.md", "docs/README.md"};

TEST(ReadmeOptions, NameEveryOptionOfBrellix) {
  for (const char* readme : readmes) {
    std::set<std::string> named;
    for (const std::string& code : docs::markdowncode(docs::readsource(readme))) {
      for (const std::string& word : docs::splitcommand(code)) named.insert(word);
    }
    for (const std::string& option : docs::usageoptions(interactive::usage())) {
      EXPECT_TRUE(named.contains(option)) << readme << " does not show " << option;
    }
  }
}

// Every brellix command line that the READMEs show is one that brellix accepts.
TEST(ReadmeOptions, BrellixCommandLinesAreAcceptedAsWritten) {
  for (const char* readme : readmes) {
    int lines = 0;
    for (const std::string& code : docs::markdowncode(docs::readsource(readme))) {
      std::vector<std::string> words = docs::splitcommand(code);
      if (words.empty() || words.front() != "brellix") continue;
      ++lines;
      words.erase(words.begin());
      const interactive::Command command =
          interactive::parse_command_line(words, [](const char*) { return nullptr; });
      EXPECT_EQ(command.error, "") << readme << ": " << code;
    }
    EXPECT_GT(lines, 0) << readme << " shows no brellix command line";
  }
}

}  // namespace
