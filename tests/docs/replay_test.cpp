// brellix-replay's manual page and the README say what the tool does: key tokens it takes,
// and command lines that it accepts as they are written.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/headless/keys.h"
#include "platform/headless/options.h"
#include "tests/docs/documents.h"

namespace {

std::string manualpage() {
  return docs::readsource("man/brellix-replay.1");
}

TEST(ReplayManualPage, KeyTokensInBoldAreKeystrokes) {
  const docs::KeySection tokens = docs::roffkeys(docs::roffsection(manualpage(), "KEY TOKENS"));
  ASSERT_FALSE(tokens.named.empty());
  for (const std::string& token : tokens.named) {
    EXPECT_TRUE(headless::keytoken(token).has_value()) << "'" << token << "' is no key token";
  }
}

// Every brellix-replay command line that a document shows is one the tool accepts.
TEST(ReplayCommandLines, AreAcceptedAsWritten) {
  std::vector<std::string> lines;
  for (const std::string& code : docs::markdowncode(docs::readsource("README.md"))) {
    if (code.starts_with("brellix-replay ")) lines.push_back(code);
  }
  for (const std::string& line : docs::roffsection(manualpage(), "EXAMPLES")) {
    const std::string text = docs::roffplain(line);
    if (text.starts_with("brellix-replay ")) lines.push_back(text);
  }
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    std::vector<std::string> arguments = docs::splitcommand(line);
    arguments.erase(arguments.begin());
    const headless::Parsed parsed = headless::parse_options(arguments);
    EXPECT_EQ(parsed.error, "") << line;
  }
}

}  // namespace
