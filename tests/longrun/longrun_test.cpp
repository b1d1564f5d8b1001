// 100,000 keys of every kind through brellix-replay with --screens last: no growth of
// memory from the 1,000th key to the last, and a last screen equal to that of a short run
// of the real tool that ends in the same state.
//
// A script of 100,000 keys is longer than the kernel lets one command-line argument be, so
// the long run goes through the tool's own pieces in this process: its option parser, its
// back-end settings and its recorder, exactly as its main() strings them together. Set
// BRELLIX_LONGRUN_SEED to run a given key mix again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "control/brellix.h"
#include "platform/bridge/run.h"
#include "platform/headless/backend.h"
#include "platform/headless/options.h"
#include "platform/headless/recorder.h"
#include "tests/headless/pngread.h"
#include "tests/headless/tempdir.h"
#include "tests/longrun/keymix.h"
#include "tests/longrun/memory.h"

namespace {

namespace fs = std::filesystem;
using headlesstest::readfile;
using headlesstest::readpng;

constexpr std::size_t allkeys = 100'000, early = 1'000;

// 'x' ends a text page the long mix may have left open and does nothing otherwise; '*'
// then puts colour, step, bar order and both overlays back as they start, and draws a
// frame in thick lines, which a frame before it in the same graphics mode has left in
// force in both runs. From there on both runs take the same keys.
const std::vector<std::string> ending{"x",   "*", "R",  "+", "+", "f",     "Left", "KP2",
                                      "KP6", "T", "Up", "b", "-", "Right", "Esc"};

unsigned seed() {
  if (const char* given = std::getenv("BRELLIX_LONGRUN_SEED")) return std::stoul(given);
  return std::random_device{}();
}

// The one PNG a --screens last run leaves.
fs::path lastscreen(const fs::path& dir) {
  fs::path found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".png") found = entry.path();
  return found;
}

struct Ran {
  int status = -1;
  std::string out;
};

Ran replay(const std::vector<std::string>& arguments, const fs::path& outfile) {
  std::vector<std::string> argv{BRELLIX_REPLAY_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  pid_t child = fork();
  if (child == 0) {
    int out = open(outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readfile(outfile)};
}

TEST(LongRun, HundredThousandKeysNeitherGrowNorLeaveTheirMark) {
  const unsigned chosen = seed();
  std::cout << "key mix seed " << chosen << " (BRELLIX_LONGRUN_SEED)\n";
  std::mt19937 random(chosen);
  std::vector<std::string> tokens = longrun::keymix(random, allkeys - ending.size());
  tokens.insert(tokens.end(), ending.begin(), ending.end());
  ASSERT_EQ(tokens.size(), allkeys);

  headlesstest::TempDir dir;
  headless::Parsed parsed = headless::parseoptions(
      {"--keys", longrun::script(tokens), "--out", (dir / "long").string(), "--screens", "last"});
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.options.settings.keys.size(), allkeys);
  tokens.clear();

  std::string output;
  long peakearly = -1, peaklast = -1;
  bridge::Outcome outcome;
  {
    headless::Backend backend(headless::Recorder::settings(parsed.options));
    headless::Recorder recorder(parsed.options, backend);
    backend.onoutput = [&](std::string_view text) { output += text; };  // kept, not printed
    backend.onscreen = [&](const headless::Shot&) {
      if (backend.keysused() == early) peakearly = longrun::peakkb();
    };
    if (!longrun::resetpeak()) std::cout << "the peak counts from the start of the process\n";
    outcome = bridge::run(backend, brellix);
    peaklast = longrun::peakkb();
    recorder.finish();
    EXPECT_EQ(backend.keysused(), allkeys);
  }
  EXPECT_EQ(outcome.kind, bridge::Outcome::returned);
  std::cout << "peak resident memory: " << peakearly << " kB at " << early << " keys, " << peaklast
            << " kB at " << allkeys << "\n";
  ASSERT_GT(peakearly, 0);
  EXPECT_LE(peaklast, peakearly + peakearly / 50) << "grew by more than 2 %";

  const Ran shortrun = replay(
      {"--keys", longrun::script(ending), "--out", (dir / "short").string(), "--screens", "last"},
      dir / "stdout");
  EXPECT_EQ(shortrun.status, 0);
  EXPECT_EQ(output, shortrun.out);

  const fs::path longpng = lastscreen(dir / "long"), shortpng = lastscreen(dir / "short");
  ASSERT_FALSE(longpng.empty());
  ASSERT_FALSE(shortpng.empty());
  const headlesstest::Decoded longshot = readpng(longpng), shortshot = readpng(shortpng);
  ASSERT_EQ(longshot.error, "");
  ASSERT_EQ(shortshot.error, "");
  const bool same = longshot.width == shortshot.width && longshot.height == shortshot.height &&
                    longshot.pixels == shortshot.pixels;
  if (!same) {
    fs::create_directories(LONGRUN_FAILURES_PATH);
    fs::copy_file(longpng, fs::path(LONGRUN_FAILURES_PATH) / "long.png",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(shortpng, fs::path(LONGRUN_FAILURES_PATH) / "short.png",
                  fs::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(same) << "the last screens differ: both are in " << LONGRUN_FAILURES_PATH;
}

}  // namespace
