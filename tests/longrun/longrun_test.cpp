// 100,000 keys of every kind through the real brellix-replay with --screens last, from a key
// file and from a stream: at its peak no more memory of its own than a run of fewer such
// keys from the same kind of source (1,000 from a file; 20,000 from a stream, which is more
// than a stream is read ahead), and a last screen and output equal to those of a short run
// that ends in the same state. Set BRELLIX_LONGRUN_SEED to run a given key mix again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/backend.h"
#include "tests/longrun/child.h"
#include "tests/longrun/keymix.h"
#include "tests/support/pngread.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readpng;

constexpr std::size_t allkeys = 100'000, early = 1'000, streamearly = 20'000;

// The tool reads the keys as it takes them: the long run may have 3 % more of its own
// memory at its peak (of about 930 kB) for the heap's own ways, and no more. Anything kept
// of each key or screen would pile up beyond that (the 100,000 keys alone take 200 kB).
// Its own memory, not the kernel's peak of resident memory: that one moves by a few
// hundred kilobytes from run to run on a busy machine (see ownmemory.h).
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
  bool stream;  // the keys through a pipe (a FIFO) as standard input, not from the file
  fs::path keysfile, dir;
  testsupport::Watched child;
};

// Runs the tool on the keys of `run`, from the file or through a FIFO fed by a thread.
testsupport::Watched replaykeys(const KeyRun& run, const fs::path& out) {
  const fs::path& keys = run.keysfile;
  const std::vector<std::string> screens{"--out", run.dir.string(), "--screens", "last"};
  if (!run.stream) {
    std::vector<std::string> arguments{"--keys-file", keys.string()};
    arguments.insert(arguments.end(), screens.begin(), screens.end());
    return longrun::replay(arguments, out);
  }
  const fs::path fifo = run.dir.string() + ".fifo";
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + fifo.string());
  // Opening blocks until the child opens its end: the thread starts first.
  std::thread feeder([&] {
    const std::string script = testsupport::readfile(keys);
    const int descriptor = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    for (std::size_t done = 0; descriptor >= 0 && done < script.size();) {
      const ssize_t wrote = write(descriptor, script.data() + done, script.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    if (descriptor >= 0) close(descriptor);
  });
  std::vector<std::string> arguments{"--keys-file", "-"};
  arguments.insert(arguments.end(), screens.begin(), screens.end());
  testsupport::Watched watched = longrun::replay(arguments, out, fifo);
  feeder.join();
  return watched;
}

TEST(LongRun, HundredThousandKeysNeitherGrowNorLeaveTheirMark) {
  const unsigned chosen = seed();
  std::cout << "key mix seed " << chosen << " (BRELLIX_LONGRUN_SEED)\n";
  testsupport::TempDir dir;
  {
    // Out of memory before the runs, so that the forked copy of this process stays small.
    std::mt19937 random(chosen);
    const std::vector<std::string> mix = longrun::keymix(random, allkeys - ending.size());
    writekeys(dir / "early.keys", mix, early);
    writekeys(dir / "streamearly.keys", mix, streamearly);
    writekeys(dir / "all.keys", mix, allkeys);
  }

  KeyRun runs[] = {{early, false, dir / "early.keys", dir / "early", {}},
                   {allkeys, false, dir / "all.keys", dir / "all", {}},
                   {streamearly, true, dir / "streamearly.keys", dir / "streamearly", {}},
                   {allkeys, true, dir / "all.keys", dir / "streamall", {}}};
  for (KeyRun& run : runs) run.child = replaykeys(run, dir / "stdout");
  const testsupport::Watched shortrun = longrun::replay(
      {"--keys", longrun::script(ending), "--out", (dir / "short").string(), "--screens", "last"},
      dir / "stdout");
  ASSERT_EQ(shortrun.status, 0);
  const fs::path shortpng = lastscreen(dir / "short");
  ASSERT_FALSE(shortpng.empty());
  const testsupport::Decoded shortshot = readpng(shortpng);
  ASSERT_EQ(shortshot.error, "");

  for (const KeyRun& run : runs) {
    const std::string source = run.stream ? " from a stream" : " from a file";
    SCOPED_TRACE(std::to_string(run.keys) + " keys" + source);
    std::cout << "peak of its own memory: " << run.child.ownpeakkb << " kB for " << run.keys
              << " keys" << source
              << " (peak resident with file pages, ru_maxrss: " << run.child.maxrsskb << " kB)\n";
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
      const fs::path failures = fs::path(LONGRUN_FAILURES_PATH) / run.dir.filename();
      fs::create_directories(failures);
      fs::copy_file(png, failures / "long.png", fs::copy_options::overwrite_existing);
      fs::copy_file(shortpng, failures / "short.png", fs::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(same) << "the last screens differ: both are in " << LONGRUN_FAILURES_PATH;
  }

  for (const auto& [fewer, more] : {std::pair{runs[0], runs[1]}, std::pair{runs[2], runs[3]}}) {
    SCOPED_TRACE(more.stream ? "from a stream" : "from a file");
    const long peakfewer = fewer.child.ownpeakkb, peakmore = more.child.ownpeakkb;
    ASSERT_GT(peakfewer, 0);
    EXPECT_LE(peakmore, peakfewer + peakfewer * growthpercent / 100)
        << "grew by more than " << growthpercent << " % from " << fewer.keys << " keys";
  }
}

}  // namespace
