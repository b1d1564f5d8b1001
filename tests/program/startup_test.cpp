// Start-up checks, their six failure messages, and the closing text.
#include <gtest/gtest.h>

#include <regex>

#include "tests/program/fixture.h"

namespace programtest {
namespace {

bool called(const Record& r, const std::string& operation) {
  return r.count(operation) > 0;
}

// The size imagesize reported for the rectangle whose corners start this way.
std::string sizeof_(const Record& r, const std::string& corners) {
  // Trace lines read like "imagesize 221 170 419 320 -> N". Searching from position 0 accepts the
  // prefix only at the start of a line, and adding 3 skips the arrow and its space, leaving N as
  // text. The first match wins.
  for (const std::string& line : r.trace) {
    if (line.rfind("imagesize " + corners, 0) == 0) return line.substr(line.find("-> ") + 3);
  }
  // No such call: the "?" makes comparisons with the real text fail, and std::stoi throws on it.
  return "?";
}

TEST(Startup, WithoutVgaOnlyTheMessageAndStatusOne) {
  for (headless::Adapter adapter : {headless::Adapter::ega, headless::Adapter::none}) {
    headless::Settings machine;
    machine.adapter = adapter;
    // Esc ends a run that does get through start-up, but as returned with status 0, so kind and
    // status tell the two apart.
    Record r = run({esc}, machine);
    EXPECT_EQ(r.output, "\n*** Error: No VGA 640x480 16 color available.\n");
    EXPECT_EQ(r.outcome.kind, pc::Outcome::exited);
    EXPECT_EQ(r.outcome.status, 1);
    EXPECT_FALSE(called(r, "initgraph"));  // the screen mode is never changed
    EXPECT_FALSE(called(r, "closegraph"));
    EXPECT_EQ(r.trace.back(), "exit 1");
  }
}

TEST(Startup, FailedEntryPrintsTheLibraryTextWithoutClosing) {
  const struct {
    int code;
    const char* message;
  } cases[] = {{-2, "\n*** Error: Graphics hardware not detected.\n"},
               {-3, "\n*** Error: Device driver file not found.\n"},
               {-10, "\n*** Error: Invalid graphics mode for selected driver.\n"}};
  for (const auto& c : cases) {
    headless::Settings machine;
    machine.failinit = c.code;
    Record r = run({esc}, machine);
    EXPECT_EQ(r.output, c.message);
    EXPECT_EQ(r.outcome.status, 1);
    EXPECT_EQ(r.outcome.kind, pc::Outcome::exited);
    EXPECT_FALSE(called(r, "closegraph"));
    // The failure has to stop the program before it asks for its first buffer.
    EXPECT_FALSE(called(r, "malloc"));
  }
}

TEST(Startup, EachFailedAllocationNamesItsBufferAndSizeAfterClosing) {
  const char* names[] = {"text image background buffer", "text image buffer",
                         "bar image background buffer", "bar image buffer"};
  // n counts from 1, so names is read at n - 1. With n = 3 both text buffers succeed and the third
  // request fails, naming "bar image background buffer".
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    headless::Settings machine;
    machine.failalloc = n;
    Record r = run({esc}, machine);
    // The first two buffers share the text rectangle and the last two the bar's. The size comes
    // from the trace, so the message must quote what imagesize reported.
    const std::string size = sizeof_(r, n <= 2 ? "221 170 419 320" : "113 340 527 370");
    EXPECT_EQ(r.output,
              "\n*** Error: Can't allocate " + size + " bytes for " + names[n - 1] + ".\n");
    EXPECT_EQ(r.outcome.status, 1);
    // Earlier buffers stay allocated; graphics is closed before the message.
    EXPECT_EQ(r.count("malloc"), n);
    // Needs at least three trace entries, or the range would start before the first one.
    const std::vector<std::string> tail(r.trace.end() - 3, r.trace.end());
    EXPECT_EQ(tail[0], "closegraph");
    EXPECT_EQ(tail[1].rfind("printf ", 0), 0u);
    EXPECT_EQ(tail[2], "exit 1");
  }
}

TEST(Startup, BuffersAreSizedByImagesizeInTheirOrder) {
  Record r = run({esc});
  std::vector<std::string> mallocs;
  for (const std::string& line : r.trace) {
    if (line.rfind("malloc ", 0) == 0) mallocs.push_back(line);
  }
  const std::string text = sizeof_(r, "221 170 419 320"), bar = sizeof_(r, "113 340 527 370");
  // Stops the test here on a wrong count, since the lines below index all four entries.
  ASSERT_EQ(mallocs.size(), 4u);
  EXPECT_EQ(mallocs[0], "malloc " + text + " -> buf1");
  EXPECT_EQ(mallocs[1], "malloc " + text + " -> buf2");
  EXPECT_EQ(mallocs[2], "malloc " + bar + " -> buf3");
  EXPECT_EQ(mallocs[3], "malloc " + bar + " -> buf4");
  // At least one byte per pixel, with both corners included: 221 to 419 is 199 columns and 170 to
  // 320 is 151 rows, so 30049 bytes.
  EXPECT_GE(std::stoi(text), 199 * 151);
  EXPECT_GE(std::stoi(bar), 415 * 31);
}

TEST(Startup, TheFirstCallsComeInOrder) {
  Record r = run({esc});
  const std::vector<std::string> first(r.trace.begin(), r.trace.begin() + 6);
  // The size in the last entry is read back from the same trace, so only that call's place and
  // corners are checked.
  EXPECT_EQ(first, (std::vector<std::string>{
                       "detectgraph -> 9 2", "registerbgidriver EGAVGA_driver -> 9",
                       "initgraph 9 2 \"\"", "graphresult -> 0", "setbkcolor 0",
                       "imagesize 221 170 419 320 -> " + sizeof_(r, "221 170 419 320")}));
}

TEST(Exit, ClosingTextComesInTwoWritesAfterLeavingGraphics) {
  Record r = run({esc});
  EXPECT_EQ(r.outcome.kind, pc::Outcome::returned);
  EXPECT_EQ(r.outcome.status, 0);
  // Guards the unsigned subtractions below, which would wrap on a shorter trace.
  ASSERT_GE(r.trace.size(), 3u);
  EXPECT_EQ(r.trace[r.trace.size() - 3], "closegraph");
  EXPECT_EQ(r.trace[r.trace.size() - 2].rfind("printf ", 0), 0u);
  EXPECT_EQ(r.trace[r.trace.size() - 1].rfind("printf ", 0), 0u);
  // Title and a blank line, four address lines; then telephone, fax, a blank line, an advert.
  ASSERT_EQ(r.writes.size(), 2u);
  // regex_match must cover the whole write, so a fifth address line or an empty one among the four
  // fails.
  EXPECT_TRUE(std::regex_match(r.writes[0], std::regex("Brellix Ver\\. 3\\.2\n\n([^\n]+\n){4}")))
      << r.writes[0];
  EXPECT_TRUE(std::regex_match(r.writes[1], std::regex("[^\n]+\n[^\n]+\n\n[^\n]+\n")))
      << r.writes[1];
}

}  // namespace
}  // namespace programtest
