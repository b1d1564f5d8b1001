/*
 * Checks how environment variables become interactive::Settings and which values are refused. Each
 * test passes a map to read, which runs interactive::read_settings with a lookup over it. An
 * accepted value fills its field; a refused one leaves the default and adds an entry to
 * complaints. Several tests index complaints by position, so the order in which the variables are
 * reported is part of what they fix.
 */
#include "platform/interactive/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A name missing from the map gives null, meaning unset. The pointers lead into the map, which a
// braced argument keeps alive only until the calling statement ends, so the settings must not
// refer to its text afterwards.
interactive::Settings read(const std::map<std::string, std::string>& environment) {
  return interactive::read_settings([&](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

// Each lookup gives null here; an unset variable is no mistake and draws no complaint.
TEST(Settings, DefaultsAreFullScreenOnThePrimaryDisplay) {
  const interactive::Settings s = read({});
  EXPECT_FALSE(s.window);
  EXPECT_EQ(s.display, 0);
  EXPECT_FALSE(s.realmode);
  EXPECT_FALSE(s.report_present);
  EXPECT_FALSE(s.report_keys);
  EXPECT_TRUE(s.complaints.empty());
}

// The values all differ from the defaults checked above, so a variable that was not read would
// show.
TEST(Settings, EachVariableSetsItsSetting) {
  const interactive::Settings s = read({{"BRELLIX_WINDOW", "1"},
                                        {"BRELLIX_DISPLAY", "2"},
                                        {"BRELLIX_MODE", "640x480"},
                                        {"BRELLIX_REPORT_PRESENT", "1"},
                                        {"BRELLIX_REPORT_KEYS", "1"}});
  EXPECT_TRUE(s.window);
  EXPECT_EQ(s.display, 2);
  EXPECT_TRUE(s.realmode);
  EXPECT_TRUE(s.report_present);
  EXPECT_TRUE(s.report_keys);
  EXPECT_TRUE(s.complaints.empty());
}

// A value that is not understood is said on standard error and leaves the default.
TEST(Settings, BadValuesAreNamedAndIgnored) {
  // Five variables, three complaints: 0 is a valid "off" for the two report variables. A number
  // must fill the whole value, so 1x is refused and not read as display 1.
  const interactive::Settings s = read({{"BRELLIX_WINDOW", "yes"},
                                        {"BRELLIX_DISPLAY", "1x"},
                                        {"BRELLIX_MODE", "800x600"},
                                        {"BRELLIX_REPORT_PRESENT", "0"},
                                        {"BRELLIX_REPORT_KEYS", "0"}});
  EXPECT_FALSE(s.window);
  EXPECT_EQ(s.display, 0);
  EXPECT_FALSE(s.realmode);
  EXPECT_FALSE(s.report_present);
  // An ASSERT, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(s.complaints.size(), 3u);
  EXPECT_NE(s.complaints[0].find("BRELLIX_WINDOW=yes"), std::string::npos);
  EXPECT_NE(s.complaints[1].find("BRELLIX_DISPLAY=1x"), std::string::npos);
  EXPECT_NE(s.complaints[2].find("BRELLIX_MODE=800x600"), std::string::npos);
}

TEST(Settings, TheConsolesVariables) {
  const interactive::Settings s = read({{"BRELLIX_MODE", "640x480@72"},
                                        {"BRELLIX_CONSOLE", "1"},
                                        {"BRELLIX_KEYBOARD", "fr:azerty"}});
  EXPECT_TRUE(s.realmode);
  EXPECT_EQ(s.refresh, 72);
  EXPECT_EQ(s.console, true);
  EXPECT_EQ(s.keyboard, (interactive::Layout{"fr", "azerty"}));
  EXPECT_TRUE(s.complaints.empty());

  // A bad rate spoils the whole mode: 640x480@fast leaves realmode false instead of falling back
  // to 640x480 without a rate. The console and keyboard settings stay without a value, which is
  // not the same as false or an empty layout.
  const interactive::Settings bad = read({{"BRELLIX_MODE", "640x480@fast"},
                                          {"BRELLIX_CONSOLE", "yes"},
                                          {"BRELLIX_KEYBOARD", "de;id"}});
  EXPECT_FALSE(bad.realmode);
  EXPECT_FALSE(bad.console.has_value());
  EXPECT_FALSE(bad.keyboard.has_value());
  ASSERT_EQ(bad.complaints.size(), 3u);
  // Console, mode, keyboard is neither the order written above nor the map's sorted order, which
  // puts the keyboard before the mode; it comes from read_settings.
  EXPECT_NE(bad.complaints[0].find("BRELLIX_CONSOLE=yes"), std::string::npos);
  EXPECT_NE(bad.complaints[1].find("BRELLIX_MODE=640x480@fast"), std::string::npos);
  EXPECT_NE(bad.complaints[2].find("BRELLIX_KEYBOARD=de;id"), std::string::npos);
}

// Each complaint is one line on standard error, whatever bytes the value holds.
TEST(Settings, ControlBytesInABadValueAreShownEscaped) {
  const interactive::Settings s = read({{"BRELLIX_WINDOW", "1\n2"},
                                        {"BRELLIX_DISPLAY", "\x1b[31m"},
                                        {"BRELLIX_MODE", "640x480\xc2\x85"}});
  ASSERT_EQ(s.complaints.size(), 3u);
  // The space closing each pattern shows that the escaped value ends there, with nothing of it
  // left over.
  EXPECT_NE(s.complaints[0].find("BRELLIX_WINDOW=1\\n2 "), std::string::npos) << s.complaints[0];
  EXPECT_NE(s.complaints[1].find("BRELLIX_DISPLAY=\\x1b[31m "), std::string::npos)
      << s.complaints[1];
  // The bytes C2 85 are UTF-8 for U+0085, a control character, so escaping only bytes below 0x20
  // would miss it.
  EXPECT_NE(s.complaints[2].find("BRELLIX_MODE=640x480\\xc2\\x85 "), std::string::npos)
      << s.complaints[2];
}

// -1 is a well-formed integer, so parsing alone would let it through; the range has to be checked
// as well.
TEST(Settings, NegativeDisplayIsRefused) {
  const interactive::Settings s = read({{"BRELLIX_DISPLAY", "-1"}});
  EXPECT_EQ(s.display, 0);
  EXPECT_EQ(s.complaints.size(), 1u);
}

}  // namespace
