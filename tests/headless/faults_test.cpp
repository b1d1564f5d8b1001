// brellix-replay when things go wrong around it: a full disk, a signal in the middle of a
// run, a trace aimed at a screen file, standard output closed, links planted where it
// writes, the screens of an earlier run. Whatever happens, the status says so, every file
// it leaves is whole and of this run, and nothing is written anywhere else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pngread.h"
#include "tests/support/process.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Ran;
using testsupport::readfile;

// A tmpfs of a few kilobytes mounted for one test, to fill up.
class SmallDisk {
 public:
  SmallDisk(const fs::path& at, int kilobytes) : at_(at) {
    fs::create_directories(at);
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    if (mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      refusal_ = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (refusal_.empty()) umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  // Empty when it is mounted.
  const std::string& refusal() const { return refusal_; }

 private:
  fs::path at_;
  std::string refusal_;
};

// The files of one case, all under one temporary directory.
struct Scene {
  testsupport::TempDir root;
  fs::path out = root / "out";
  fs::path trace = root / "trace";
  fs::path outside = root / "outside";        // where planted links point
  fs::path small = root / "small";            // where a small disk is mounted
  std::map<fs::path, std::string> untouched;  // files that must keep what they hold
  std::set<fs::path> kept;                    // links and directories that must stay
  std::optional<SmallDisk> disk;              // unmounted before the directory goes

  void plant(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
    untouched[path] = content;
  }
  void link(const fs::path& target, const fs::path& at) {
    fs::create_directories(at.parent_path());
    fs::create_symlink(target, at);
  }
};

// How the tool is run: as it is; with standard output closed, the full device, or a pipe
// whose reader has gone; or with a signal once it has written a few screens.
enum class How { plain, outputclosed, outputfull, outputreaderless, signalled };

struct Fault {
  std::string name = {};
  std::function<void(Scene&, const std::string& tool)> prepare = {};
  std::function<std::vector<std::string>(Scene&)> arguments = {};
  int status = 0;
  // The screen files expected, or nothing for "numbered from 0000 without a gap".
  std::optional<std::vector<std::string>> screens = {};
  std::optional<bool> trace = {};  // whether the trace is there; nothing: it may be
  std::string message = {};        // a part of the one error line; empty: no error line
  How how = How::plain;
  int signal = 0;
};

bool isscreenname(const std::string& name) {
  return std::regex_match(name, std::regex("[0-9]{4,}\\.(png|txt|attr)"));
}

std::size_t pngs(const fs::path& directory) {
  const std::vector<std::string> names = testsupport::filenames(directory);
  return std::count_if(names.begin(), names.end(), [](const std::string& name) {
    return isscreenname(name) && name.ends_with(".png");
  });
}

// A screen file as this run writes them: a PNG of a whole screen, or the text screen's
// 25 lines.
void expectwhole(const fs::path& path) {
  SCOPED_TRACE(path.string());
  EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular);
  const std::string kind = path.extension();
  if (kind == ".png") {
    const auto png = testsupport::readpng(path);
    EXPECT_EQ(png.error, "");
    EXPECT_EQ(png.width, 640);
    EXPECT_TRUE(png.height == 480 || png.height == 400) << png.height;
  } else if (kind == ".attr") {
    EXPECT_TRUE(std::regex_match(readfile(path), std::regex("([0-9A-F]{160}\n){25}")));
  } else {
    const std::string text = readfile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    EXPECT_TRUE(text.ends_with("\n"));
  }
}

// The trace: whole lines, each an operation (a name in lower case, then its arguments), so
// nothing else has found its way in.
void expecttrace(const fs::path& path) {
  const std::string lines = readfile(path);
  EXPECT_TRUE(lines.ends_with("\n")) << "the trace ends mid-line";
  EXPECT_GT(lines.size(), 0u);
  std::size_t start = 0, number = 1;
  for (std::size_t end; (end = lines.find('\n', start)) != std::string::npos;
       start = end + 1, ++number) {
    const std::string line = lines.substr(start, end - start);
    if (!std::regex_match(line, std::regex("[a-z][a-z0-9]*( .*)?"))) {
      ADD_FAILURE() << "trace line " << number << " is not an operation: " << line;
      return;
    }
  }
}

class ReplayFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("BRELLIX_REPLAY");
    ASSERT_NE(path, nullptr) << "BRELLIX_REPLAY must name the brellix-replay binary";
    tool = path;
  }

  Ran launch(Scene& scene, const Fault& fault) {
    std::vector<std::string> argv{tool};
    const std::vector<std::string> arguments = fault.arguments(scene);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (fault.how == How::outputclosed) {
      argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" >&-"});
    } else if (fault.how == How::outputfull) {
      argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"});
    }
    const testsupport::Launch launch{.argv = argv,
                                     .out = scene.root / "stdout",
                                     .err = scene.root / "stderr",
                                     .outreaderless = fault.how == How::outputreaderless};
    if (fault.how != How::signalled) return testsupport::run(launch, 60s);

    testsupport::Process process(launch);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (pngs(scene.out) < 3 && process.running() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(process.running()) << "the run ended before the signal";
    process.signal(fault.signal);
    Ran ran;
    ran.status = process.wait(30s).value_or(-1);
    ran.out = readfile(scene.root / "stdout");
    ran.err = readfile(scene.root / "stderr");
    return ran;
  }

  // Runs the case and goes through every file under the scene's directory.
  void check(const Fault& fault) {
    SCOPED_TRACE(fault.name);
    Scene scene;
    if (fault.prepare) fault.prepare(scene, tool);
    if (scene.disk && !scene.disk->refusal().empty()) {
      GTEST_SKIP() << "a full disk needs a small tmpfs, which cannot be mounted here ("
                   << scene.disk->refusal() << "): run the tests as root to check it";
    }
    const Ran ran = launch(scene, fault);
    EXPECT_EQ(ran.status, fault.status) << ran.err;
    if (fault.message.empty()) {
      EXPECT_EQ(ran.err, "");
    } else {
      EXPECT_TRUE(!ran.err.empty() && ran.err.find('\n') == ran.err.size() - 1) << ran.err;
      EXPECT_NE(ran.err.find(fault.message), std::string::npos) << ran.err;
    }

    std::vector<std::string> screens;
    bool trace = false;
    for (auto entry = fs::recursive_directory_iterator(scene.root.path());
         entry != fs::recursive_directory_iterator(); ++entry) {
      const fs::path path = entry->path();
      const std::string name = path.filename();
      if (name.starts_with(".")) {
        ADD_FAILURE() << "a temporary file is left: " << path;
      } else if (scene.untouched.contains(path)) {
        EXPECT_EQ(readfile(path), scene.untouched[path]) << path;
        if (path.parent_path() == scene.out && isscreenname(name)) screens.push_back(name);
      } else if (scene.kept.contains(path) || path == scene.root / "stdout" ||
                 path == scene.root / "stderr") {
        if (entry->is_directory()) entry.disable_recursion_pending();
      } else if (path == scene.trace) {
        trace = true;
        EXPECT_EQ(entry->symlink_status().type(), fs::file_type::regular);
        expecttrace(path);
      } else if (entry->is_directory() && !entry->is_symlink()) {
        if (path != scene.out && path != scene.outside && path != scene.small) {
          ADD_FAILURE() << "a directory that does not belong: " << path;
        }
      } else if (path.parent_path() == scene.out && isscreenname(name)) {
        screens.push_back(name);
        expectwhole(path);
      } else {
        ADD_FAILURE() << "a file that does not belong: " << path;
      }
    }
    std::sort(screens.begin(), screens.end());
    if (fault.screens) {
      EXPECT_EQ(screens, *fault.screens);
    } else {
      // Every number from 0000 up to the last one has its picture.
      std::set<std::string> numbers;
      for (const std::string& s : screens) numbers.insert(s.substr(0, s.find('.')));
      for (std::size_t n = 0; n < numbers.size(); ++n) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%04zu", n);
        EXPECT_TRUE(numbers.contains(expected)) << "no screen " << expected;
        EXPECT_TRUE(std::find(screens.begin(), screens.end(), std::string(expected) + ".png") !=
                    screens.end())
            << "no picture of screen " << expected;
      }
    }
    if (fault.trace) {
      EXPECT_EQ(trace, *fault.trace);
    }
  }

  std::string tool;
};

// Many keys, each a screen: a run that lasts long enough to be interrupted.
std::vector<std::string> longrun(Scene& scene) {
  const fs::path keys = scene.root / "keys";
  std::string script;
  for (int i = 0; i < 3000; ++i) script += "+ - T x\n";
  scene.plant(keys, script);
  return {"--keys-file",      keys.string(), "--out",
          scene.out.string(), "--trace",     scene.trace.string()};
}

TEST_F(ReplayFaults, ASignalEndsTheRunWithNothingHalfWritten) {
  for (auto [number, name] :
       {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}, std::pair{SIGHUP, "SIGHUP"}}) {
    check({.name = name,
           .arguments = longrun,
           .status = 128 + number,
           .trace = true,
           .how = How::signalled,
           .signal = number});
  }
}

TEST_F(ReplayFaults, AFullDiskEndsTheRunWithNothingHalfWritten) {
  const std::string keys = "R T x G B C M Y W r g b c m y w F f";
  const Fault cases[] = {
      {.name = "screens",
       .prepare = [](Scene& scene, const std::string&) { scene.disk.emplace(scene.small, 40); },
       .arguments =
           [&](Scene& scene) {
             scene.out = scene.small / "out";
             return std::vector<std::string>{"--keys",           keys,      "--out",
                                             scene.out.string(), "--trace", scene.trace.string()};
           },
       .status = 4,
       .trace = true,
       .message = "No space left on device"},
      {.name = "screens and trace",
       .prepare = [](Scene& scene, const std::string&) { scene.disk.emplace(scene.small, 56); },
       .arguments =
           [&](Scene& scene) {
             scene.out = scene.small / "out";
             scene.trace = scene.small / "trace";
             return std::vector<std::string>{"--keys",           keys,      "--out",
                                             scene.out.string(), "--trace", scene.trace.string()};
           },
       .status = 4,
       .message = "No space left on device"},
  };
  for (const Fault& fault : cases) {
    check(fault);
    if (IsSkipped()) return;
  }
}

TEST_F(ReplayFaults, EveryOtherFaultLeavesOnlyThisRunsWholeFiles) {
  auto run = [](std::vector<std::string> more) {
    return [more](Scene& scene) {
      std::vector<std::string> arguments{"--out", scene.out.string()};
      arguments.insert(arguments.end(), more.begin(), more.end());
      for (std::string& a : arguments) {
        if (a == "TRACE") a = scene.trace.string();
      }
      return arguments;
    };
  };
  using Names = std::vector<std::string>;
  const Fault cases[] = {
      // Nothing is run: the old screen stays as it was.
      {.name = "trace at a screen file",
       .prepare = [](Scene& scene,
                     const std::string&) { scene.plant(scene.out / "0000.png", "old"); },
       .arguments = [](Scene& scene) -> std::vector<std::string> {
         return {"--keys",           "Esc",     "--out",
                 scene.out.string(), "--trace", (scene.out / "0000.png").string()};
       },
       .status = 2,
       .screens = Names{"0000.png"},
       .trace = false,
       .message = "--trace"},
      {.name = "trace at a screen file under another name of the directory",
       .prepare =
           [](Scene& scene, const std::string&) {
             scene.plant(scene.out / "00012.attr", "old");
             scene.link(scene.out, scene.root / "samedir");
             scene.kept.insert(scene.root / "samedir");
           },
       .arguments = [](Scene& scene) -> std::vector<std::string> {
         return {"--keys",  "Esc",
                 "--out",   scene.out.string(),
                 "--trace", (scene.root / "samedir" / "." / "00012.attr").string()};
       },
       .status = 2,
       .screens = Names{"00012.attr"},
       .trace = false,
       .message = "--trace"},
      // The closing text goes to /dev/null, not into the trace that took descriptor 1.
      {.name = "standard output closed",
       .arguments = run({"--keys", "Esc", "--trace", "TRACE"}),
       .status = 0,
       .screens = Names{"0000.png"},
       .trace = true,
       .how = How::outputclosed},
      {.name = "links planted at screen names",
       .prepare =
           [](Scene& scene, const std::string&) {
             scene.plant(scene.outside / "victim", "the victim's own");
             scene.link(scene.outside / "victim", scene.out / "0000.png");
             scene.link(scene.outside / "nothing", scene.out / "0001.png");
           },
       .arguments = run({"--keys", "R"}),
       .status = 3,
       .screens = Names{"0000.png", "0001.png"},
       .message = "key script ended"},
      // The trace's name may be anywhere, /dev/stdout say: a link there is neither written
      // through nor replaced.
      {.name = "a link planted at the trace's name",
       .prepare =
           [](Scene& scene, const std::string&) {
             scene.plant(scene.outside / "victim", "the victim's own");
             scene.link(scene.outside / "victim", scene.trace);
             scene.kept.insert(scene.trace);
           },
       .arguments = run({"--keys", "R", "--trace", "TRACE"}),
       .status = 4,
       .screens = Names{},
       .trace = false,
       .message = "symbolic link"},
      {.name = "a dangling link planted at the trace's name",
       .prepare =
           [](Scene& scene, const std::string&) {
             scene.link(scene.outside / "nothing", scene.trace);
             scene.kept.insert(scene.trace);
           },
       .arguments = run({"--keys", "R", "--trace", "TRACE"}),
       .status = 4,
       .screens = Names{},
       .trace = false,
       .message = "symbolic link"},
      // The text screen of the first run is gone; only what has a screen's name goes.
      {.name = "screens of an earlier run",
       .prepare =
           [](Scene& scene, const std::string& tool) {
             testsupport::run({.argv = {tool, "--keys", "T x", "--out", scene.out.string()}}, 60s);
             for (const char* name : {"notes.txt", "001.png", "0001.png~", "0001.png.old"}) {
               scene.plant(scene.out / name, "someone else's");
             }
             fs::create_directories(scene.out / "0099.png");
             scene.kept.insert(scene.out / "0099.png");
           },
       .arguments = run({"--keys", "R x"}),
       .status = 3,
       .screens = Names{"0000.png", "0001.png", "0002.png"},
       .message = "key script ended"},
      // What the tool prints of itself, where it cannot go: one line, a failure status.
      {.name = "help into a full device",
       .arguments = [](Scene&) { return std::vector<std::string>{"--help"}; },
       .status = 4,
       .screens = Names{},
       .message = "cannot write standard output: No space left on device",
       .how = How::outputfull},
      {.name = "help into a pipe without a reader",
       .arguments = [](Scene&) { return std::vector<std::string>{"--help"}; },
       .status = 4,
       .screens = Names{},
       .message = "cannot write standard output: Broken pipe",
       .how = How::outputreaderless},
      {.name = "version into a full device",
       .arguments = [](Scene&) { return std::vector<std::string>{"--version"}; },
       .status = 4,
       .screens = Names{},
       .message = "cannot write standard output: No space left on device",
       .how = How::outputfull},
      {.name = "version into a pipe without a reader",
       .arguments = [](Scene&) { return std::vector<std::string>{"--version"}; },
       .status = 4,
       .screens = Names{},
       .message = "cannot write standard output: Broken pipe",
       .how = How::outputreaderless},
  };
  for (const Fault& fault : cases) check(fault);
}

}  // namespace
