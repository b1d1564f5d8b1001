// The child-process runner the other folders' tests rely on: its statuses, streams and
// time limit, with programs every system has.
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "tests/support/tempdir.h"

namespace {

using namespace std::chrono_literals;

TEST(Run, StandardInputGoesThroughToTheOutputFile) {
  const testsupport::TempDir dir;
  // The temporary stream closes at the end of this statement, so the text is on disk before cat
  // starts.
  std::ofstream(dir / "in") << "two\nlines\n";
  const testsupport::Ran ran =
      testsupport::run({.argv = {"cat"}, .in = dir / "in", .out = dir / "out"}, 10s);
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "two\nlines\n");
  // The peak starts at -1, so a positive value shows that the usage was collected when the child
  // was reaped.
  EXPECT_GT(ran.peakkb, 0);
}

TEST(Run, TheGivenEnvironmentIsTheWholeOfIt) {
  const testsupport::TempDir dir;
  const testsupport::Ran ran = testsupport::run({.argv = {"/bin/sh", "-c", "echo \"$ONLY:$HOME\""},
                                                 .env = {{"ONLY=this"}},
                                                 .out = dir / "out"},
                                                10s);
  // HOME is absent from the child's environment, so the shell expands it to nothing after the
  // colon.
  EXPECT_EQ(ran.out, "this:\n");
}

TEST(Run, AnEndBySignalIs128AndTheSignal) {
  // The shell sends the signal to itself through $$, after the text has gone to standard error.
  const testsupport::Ran ran =
      testsupport::capture({"sh", "-c", "echo gone >&2; kill -TERM $$"}, 10s);
  EXPECT_EQ(ran.status, 128 + 15);
  EXPECT_EQ(ran.err, "gone\n");
}

TEST(Run, AChildPastItsLimitIsKilled) {
  testsupport::Process child({.argv = {"sleep", "60"}});
  // Running out of time here leaves the child alive, and its destructor kills it at the end of the
  // test; run, below, kills its own child before returning -1.
  EXPECT_EQ(child.wait(20ms), std::nullopt);
  EXPECT_TRUE(child.running());
  EXPECT_EQ(testsupport::run({.argv = {"sleep", "60"}}, 20ms).status, -1);
}

TEST(Run, AProgramThatCannotStartThrows) {
  // The failed exec is reported back to spawn, which throws before any Process exists.
  EXPECT_THROW(testsupport::run({.argv = {"/nonexistent/brellix-no-such-program"}}, 10s),
               std::runtime_error);
}

}  // namespace
