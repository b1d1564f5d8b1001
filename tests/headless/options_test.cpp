#include "platform/headless/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using headless::Adapter;
using headless::parseoptions;
using Args = std::vector<std::string>;

TEST(Options, DefaultsWithOnlyTheDirectory) {
  auto parsed = parseoptions({"--out", "shots"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_FALSE(parsed.help);
  const auto& o = parsed.options;
  EXPECT_EQ(o.out, "shots");
  EXPECT_TRUE(o.settings.keys.empty());
  EXPECT_FALSE(o.lastonly);
  EXPECT_EQ(o.tracefile, "");
  EXPECT_EQ(o.settings.adapter, Adapter::vga);
  EXPECT_EQ(o.settings.failinit, 0);
  EXPECT_EQ(o.settings.failalloc, 0u);
}

TEST(Options, EveryOptionTakesItsValue) {
  auto parsed =
      parseoptions({"--keys", "R Up Esc", "--screens", "last", "--trace", "t.log", "--adapter",
                    "ega", "--fail-init", "-3", "--fail-alloc", "2", "--out", "d/e"});
  ASSERT_EQ(parsed.error, "");
  const auto& o = parsed.options;
  EXPECT_EQ(o.out, "d/e");
  ASSERT_EQ(o.settings.keys.size(), 3u);
  EXPECT_EQ(o.settings.keys[1].scan, 0x48);
  EXPECT_TRUE(o.lastonly);
  EXPECT_EQ(o.tracefile, "t.log");
  EXPECT_EQ(o.settings.adapter, Adapter::ega);
  EXPECT_EQ(o.settings.failinit, -3);
  EXPECT_EQ(o.settings.failalloc, 2u);
}

TEST(Options, ValuesMayFollowAnEqualsSignAndLookLikeOptions) {
  auto parsed = parseoptions({"--out=x", "--adapter=none", "--screens=all", "--keys", "-"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.out, "x");
  EXPECT_EQ(parsed.options.settings.adapter, Adapter::none);
  EXPECT_FALSE(parsed.options.lastonly);
  ASSERT_EQ(parsed.options.settings.keys.size(), 1u);
  EXPECT_EQ(parsed.options.settings.keys[0].character, '-');
}

TEST(Options, HelpWinsOverEverythingElse) {
  EXPECT_TRUE(parseoptions({"--help"}).help);
  auto parsed = parseoptions({"--bogus", "--help"});
  EXPECT_TRUE(parsed.help);
  EXPECT_EQ(parsed.error, "");
}

struct BadCase {
  Args arguments;
  std::string culprit;  // what the error line must name
};

TEST(Options, EachBadCommandLineGivesOneLineNamingTheCulprit) {
  const BadCase cases[] = {
      {{}, "--out"},
      {{"--keys", "R"}, "--out"},
      {{"--out"}, "--out"},
      {{"--out", ""}, "--out"},
      {{"--out", "d", "--keys"}, "--keys"},
      {{"--out", "d", "--keys", "R Escape"}, "Escape"},
      {{"--out", "d", "--keys", "0x12"}, "0x12"},
      {{"--out", "d", "--screens", "first"}, "first"},
      {{"--out", "d", "--screens"}, "--screens"},
      {{"--out", "d", "--trace"}, "--trace"},
      {{"--out", "d", "--adapter", "cga"}, "cga"},
      {{"--out", "d", "--adapter", "VGA"}, "VGA"},
      {{"--out", "d", "--fail-init", "3"}, "--fail-init"},
      {{"--out", "d", "--fail-init", "0"}, "--fail-init"},
      {{"--out", "d", "--fail-init", "-2x"}, "-2x"},
      {{"--out", "d", "--fail-init", "-99999999999"}, "-99999999999"},
      {{"--out", "d", "--fail-init"}, "--fail-init"},
      {{"--out", "d", "--fail-alloc", "0"}, "--fail-alloc"},
      {{"--out", "d", "--fail-alloc", "-1"}, "--fail-alloc"},
      {{"--out", "d", "--fail-alloc", "two"}, "two"},
      {{"--out", "d", "--fail-alloc", ""}, "--fail-alloc"},
      {{"--out", "d", "--frobnicate"}, "--frobnicate"},
      {{"--out", "d", "-k"}, "-k"},
      {{"--out", "d", "stray"}, "stray"},
      {{"--out", "d", "--out", "e"}, "--out"},
      {{"--out", "d", "--keys=R", "--keys", "t"}, "--keys"},
  };
  for (const BadCase& c : cases) {
    std::string line;
    for (const auto& a : c.arguments) line += "[" + a + "]";
    SCOPED_TRACE(line);
    auto parsed = parseoptions(c.arguments);
    EXPECT_FALSE(parsed.help);
    EXPECT_NE(parsed.error.find(c.culprit), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
}

}  // namespace
