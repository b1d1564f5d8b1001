// 100,000 keys of every kind through the real brellix-replay, from a key file with
// --screens last: at its peak no more memory of its own than a run of 1,000 such keys but
// for the keys themselves, and a last screen and output equal to those of a short run that
// ends in the same state. Set BRELLIX_LONGRUN_SEED to run a given key mix again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/pc/backend.h"
#include "tests/longrun/child.h"
#include "tests/longrun/keymix.h"
#include "tests/support/pngread.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readpng;

constexpr std::size_t allkeys = 100'000, early = 1'000;

// The tool holds every key, to check them all before it runs: the long run may have those
// bytes more of its own memory at its peak (some 190 kB beside a peak of about 930 kB), and
// 3 % besides for the heap's own ways. Anything kept of each key or screen would pile up
// beyond that. Its own memory, not the kernel's peak of resident memory: that one moves
// by a few hundred kilobytes from run to run on a busy machine (see ownmemory.h).
constexpr long keyskb = (allkeys - early) * sizeof(pc::Keystroke) / 1024;
constexpr long growthpercent = 3;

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

// The first `count` keys of the mix, ending in `ending`, one token a line.
void writekeys(const fs::path& file, const std::vector<std::string>& mix, std::size_t count) {
  std::ofstream keys(file);
  for (std::size_t i = 0; i + ending.size() < count; ++i) keys << mix[i] << '\n';
  for (const std::string& token : ending) keys << token << '\n';
}

struct KeyRun {
  std::size_t keys;
  fs::path dir;
  testsupport::Watched child;
};

TEST(LongRun, HundredThousandKeysNeitherGrowNorLeaveTheirMark) {
  const unsigned chosen = seed();
  std::cout << "key mix seed " << chosen << " (BRELLIX_LONGRUN_SEED)\n";
  testsupport::TempDir dir;
  {
    // Out of memory before the runs, so that the forked copy of this process stays small.
    std::mt19937 random(chosen);
    const std::vector<std::string> mix = longrun::keymix(random, allkeys - ending.size());
    writekeys(dir / "early.keys", mix, early);
    writekeys(dir / "all.keys", mix, allkeys);
  }

  KeyRun runs[] = {{early, dir / "early", {}}, {allkeys, dir / "all", {}}};
  for (KeyRun& run : runs) {
    const fs::path keys = run.dir.string() + ".keys";
    run.child = longrun::replay(
        {"--keys-file", keys.string(), "--out", run.dir.string(), "--screens", "last"},
        dir / "stdout");
  }
  const testsupport::Watched shortrun = longrun::replay(
      {"--keys", longrun::script(ending), "--out", (dir / "short").string(), "--screens", "last"},
      dir / "stdout");
  ASSERT_EQ(shortrun.status, 0);
  const fs::path shortpng = lastscreen(dir / "short");
  ASSERT_FALSE(shortpng.empty());
  const testsupport::Decoded shortshot = readpng(shortpng);
  ASSERT_EQ(shortshot.error, "");

  for (const KeyRun& run : runs) {
    SCOPED_TRACE(std::to_string(run.keys) + " keys");
    std::cout << "peak of its own memory: " << run.child.ownpeakkb << " kB for " << run.keys
              << " keys (peak resident with file pages, ru_maxrss: " << run.child.maxrsskb
              << " kB)\n";
    EXPECT_EQ(run.child.status, 0);
    EXPECT_EQ(run.child.out, shortrun.out);
    const fs::path png = lastscreen(run.dir);
    ASSERT_FALSE(png.empty());
    // Numbered by its wait: every key was taken, the last (Esc) at the last wait.
    EXPECT_EQ(std::stoul(png.stem().string()), run.keys - 1) << png;
    const testsupport::Decoded shot = readpng(png);
    ASSERT_EQ(shot.error, "");
    const bool same = shot.width == shortshot.width && shot.height == shortshot.height &&
                      shot.pixels == shortshot.pixels;
    if (!same) {
      const fs::path failures = fs::path(LONGRUN_FAILURES_PATH) / std::to_string(run.keys);
      fs::create_directories(failures);
      fs::copy_file(png, failures / "long.png", fs::copy_options::overwrite_existing);
      fs::copy_file(shortpng, failures / "short.png", fs::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(same) << "the last screens differ: both are in " << LONGRUN_FAILURES_PATH;
  }

  const long peakearly = runs[0].child.ownpeakkb, peaklast = runs[1].child.ownpeakkb;
  ASSERT_GT(peakearly, 0);
  EXPECT_LE(peaklast, peakearly + keyskb + peakearly * growthpercent / 100)
      << "grew by more than the keys' " << keyskb << " kB and " << growthpercent << " %";
}

}  // namespace
