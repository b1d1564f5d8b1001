// The display settings that the README and the manual page of brellix name are the ones
// the interactive back-ends read, all of them, and the values they show are understood.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/interactive/commandline.h"
#include "platform/interactive/settings.h"
#include "tests/docs/documents.h"

namespace {

struct Setting {
  std::string name;
  std::string value;  // empty when the document shows a placeholder or no value
};

// "BRELLIX_MODE=640x480" in code or in bold is a value to type; "BRELLIX_DISPLAY=N", with N
// in italics, only names the variable.
std::vector<Setting> markdownsettings(const std::string& document) {
  std::vector<Setting> settings;
  // The whole code span has to match, so a command line with a space after the value is skipped. A
  // bare name matches too and leaves group 3 unmatched, which converts to an empty value.
  const std::regex assignment(R"(^(BRELLIX_[A-Z_]+)(=(\S+))?$)");
  std::smatch match;
  for (const std::string& code : docs::markdowncode(docs::readsource(document))) {
    if (std::regex_match(code, match, assignment)) settings.push_back({match[1], match[3]});
  }
  return settings;
}
std::vector<Setting> readmesettings() {
  return markdownsettings("README.md");
}
// The user's README, installed with the program.
std::vector<Setting> userreadmesettings() {
  return markdownsettings("docs/README.md");
}

std::vector<Setting> manualsettings() {
  std::vector<Setting> settings;
  // Unlike the Markdown pattern, this one also takes a name followed by "=" and nothing else.
  const std::regex assignment(R"(^(BRELLIX_[A-Z_]+)(=(\S*))?$)");
  std::smatch match;
  for (const std::string& line :
       docs::roffsection(docs::readsource("man/brellix.1"), "ENVIRONMENT")) {
    for (const docs::Word& word : docs::roffwords(line)) {
      if (!std::regex_match(word.text, match, assignment)) continue;
      // The text of a placeholder is dropped, or the "N" of "BRELLIX_DISPLAY=N" would be tried as
      // a real value.
      settings.push_back({match[1], word.placeholder ? "" : std::string(match[3])});
    }
  }
  return settings;
}

// The variables that the back-end asks for.
std::set<std::string> variablesread() {
  std::set<std::string> names;
  // Answering null to each request makes every variable look unset, while the set collects the
  // names asked for.
  interactive::read_settings([&](const char* name) -> const char* {
    names.insert(name);
    return nullptr;
  });
  return names;
}

struct SettingsDocument {
  const char* name;
  // A function rather than a list, so that the document is read when a test runs and not when the
  // tests are registered.
  std::vector<Setting> (*read)();
};

void PrintTo(const SettingsDocument& document, std::ostream* os) {
  *os << document.name;
}

class DocumentedSettings : public ::testing::TestWithParam<SettingsDocument> {};

// Comparing sets makes a missing name and a surplus one both fail, while repeated mentions count
// once.
TEST_P(DocumentedSettings, NameEveryVariableTheBackEndReadsAndNoOther) {
  std::set<std::string> documented;
  for (const Setting& s : GetParam().read()) documented.insert(s.name);
  EXPECT_EQ(documented, variablesread()) << GetParam().name;
}

TEST_P(DocumentedSettings, ShowValuesTheBackEndUnderstands) {
  const interactive::Settings defaults =
      interactive::read_settings([](const char*) { return nullptr; });
  for (const Setting& s : GetParam().read()) {
    if (s.value.empty()) continue;
    // One variable is set at a time, so a complaint or a change comes from this value alone. The
    // pointer handed out belongs to s, which outlives the call.
    const interactive::Settings read = interactive::read_settings(
        [&](const char* name) { return name == s.name ? s.value.c_str() : nullptr; });
    // The message is evaluated only when the check fails, so front() is reached only with at least
    // one complaint.
    EXPECT_TRUE(read.complaints.empty()) << GetParam().name << ": " << s.name << "=" << s.value
                                         << " gives: " << read.complaints.front();
    // A documented value has to differ from the default in one of these fields. A new field of
    // Settings needs a line here, or an example that sets only that field counts as changing
    // nothing.
    const bool changed = read.window != defaults.window || read.display != defaults.display ||
                         read.realmode != defaults.realmode || read.refresh != defaults.refresh ||
                         read.console != defaults.console || read.keyboard != defaults.keyboard ||
                         read.report_present != defaults.report_present ||
                         read.report_keys != defaults.report_keys;
    EXPECT_TRUE(changed) << GetParam().name << ": " << s.name << "=" << s.value
                         << " changes nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentedSettings,
                         ::testing::Values(SettingsDocument{"README.md", readmesettings},
                                           SettingsDocument{"man/brellix.1", manualsettings},
                                           SettingsDocument{"docs/README.md", userreadmesettings}),
                         [](const auto& info) {
                           // Test names cannot hold the dots and slashes of the paths, so the
                           // position in the list above picks the name. A fourth document needs
                           // its own case, as it would otherwise repeat "UserReadme".
                           return std::string(info.index == 0   ? "Readme"
                                              : info.index == 1 ? "ManualPage"
                                                                : "UserReadme");
                         });

// brellix --help names every variable too.
TEST(HelpSettings, NameEveryVariableTheBackEndReads) {
  for (const std::string& name : variablesread()) {
    // The "=" keeps a name from being found merely as the start of a longer one.
    EXPECT_NE(interactive::usage().find(name + "="), std::string::npos)
        << "brellix --help does not name " << name;
  }
}

}  // namespace
