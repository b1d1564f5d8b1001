// The trace file: whole lines, in place only when the run ends, also when a signal ends it;
// gone when it could not be written.
#include "platform/headless/tracefile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/files.h"
#include "platform/headless/signals.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readfile;
using testsupport::TempDir;

// Runs `body` in a child process; its exit status, or minus the signal that killed it.
int inchild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(TraceFile, LinesComeOutWholeAndInPlaceOnlyAtTheEnd) {
  TempDir dir;
  const std::string longline(100000, 'x');  // longer than the buffer
  std::string expected;
  {
    headless::TraceFile trace(dir / "trace");
    for (int i = 0; i < 20000; ++i) {
      const std::string line = i == 7000 ? longline : "line " + std::to_string(i);
      trace.line(line);
      expected += line + "\n";
    }
    EXPECT_FALSE(fs::exists(dir / "trace"));
    trace.finish();
  }
  EXPECT_EQ(testsupport::filenames(dir.path()), std::vector<std::string>{"trace"});
  EXPECT_TRUE(readfile(dir / "trace") == expected);
}

// The trace's name may be anywhere, /dev/stdout say: a link there is the system's as much
// as a planted one, so it is neither written through nor replaced.
TEST(TraceFile, ALinkAtItsNameIsLeftAlone) {
  TempDir dir, outside;
  std::ofstream(outside / "victim") << "the victim's own";
  fs::create_symlink(outside / "victim", dir / "to a file");
  fs::create_symlink(outside / "nothing", dir / "dangling");
  for (const char* name : {"to a file", "dangling"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(headless::TraceFile trace(dir / name), headless::WriteError);
    EXPECT_TRUE(fs::is_symlink(dir / name));
  }
  EXPECT_EQ(testsupport::filenames(dir.path()),
            (std::vector<std::string>{"dangling", "to a file"}));
  EXPECT_EQ(testsupport::filenames(outside.path()), std::vector<std::string>{"victim"});
  EXPECT_EQ(readfile(outside / "victim"), "the victim's own");
}

TEST(TraceFile, ASignalPutsTheLinesSoFarInPlaceAndRemovesTheFileInTheMaking) {
  const std::pair<int, int> signals[] = {
      {SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}, {SIGPIPE, 141}};
  for (auto [number, status] : signals) {
    SCOPED_TRACE(number);
    // clang before 16 cannot capture a structured binding in a lambda: a name of its own.
    const int raised = number;
    TempDir dir;
    std::ofstream(dir / "trace") << "an earlier run's trace";
    EXPECT_EQ(inchild([&] {
                headless::end_run_on_signals();
                headless::TraceFile trace(dir / "trace");
                trace.line("first");
                trace.line("second");
                headless::NewFile screen(dir / "0003.png");
                if (write(screen.descriptor(), "\x89PNG", 4) != 4) return 1;
                raise(raised);
                return 0;
              }),
              status);
    EXPECT_EQ(testsupport::filenames(dir.path()), std::vector<std::string>{"trace"});
    EXPECT_EQ(readfile(dir / "trace"), "first\nsecond\n");
  }
}

TEST(TraceFile, ATraceThatCannotBeWrittenIsRemoved) {
  TempDir dir;
  std::ofstream(dir / "trace") << "an earlier run's trace";
  // The file size limit stands in for a full disk.
  EXPECT_EQ(inchild([&] {
              signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{100000, 100000};
              setrlimit(RLIMIT_FSIZE, &limit);
              headless::TraceFile trace(dir / "trace");
              for (int i = 0; i < 100000; ++i) trace.line("line " + std::to_string(i));
              try {
                trace.finish();
              } catch (const headless::WriteError& error) {
                return std::string(error.what()).find("trace") != std::string::npos ? 4 : 5;
              }
              return 0;
            }),
            4);
  EXPECT_EQ(testsupport::filenames(dir.path()), std::vector<std::string>{"trace"});
  EXPECT_EQ(readfile(dir / "trace"), "an earlier run's trace");
}

}  // namespace
