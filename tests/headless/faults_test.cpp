// brellix-replay when things go wrong around it: a full disk or a file size limit, a signal
// in the middle of a run, a trace aimed at a screen file or the key file, standard output
// closed, full or without a reader, links planted where it writes, the screens and the
// temporary files of earlier runs, a second run at once, key files without end. Whatever
// happens, the status says so, every file it leaves is whole and of this run, and nothing
// is written anywhere else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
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
  // Another run that the case's run meets, ended by SIGTERM once the case's run is over.
  std::unique_ptr<testsupport::Process> other;
  fs::path out = root / "out";
  fs::path trace = root / "trace";
  fs::path outside = root / "outside";        // where planted links point
  fs::path small = root / "small";            // where a small disk is mounted
  std::map<fs::path, std::string> untouched;  // files that must keep what they hold
  std::set<fs::path> kept;                    // links and directories that must stay
  std::optional<SmallDisk> disk;              // unmounted before the directory goes
  std::vector<int> held;                      // descriptors open while the tool runs

  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene() {
    for (int descriptor : held) close(descriptor);
  }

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

// How the tool is run: as it is; with standard output closed, or a pipe whose reader has
// gone; or with a signal once it has written a few screens.
enum class How { plain, outputclosed, outputreaderless, signalled };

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
  // A shell command the tool is run by, where "$0" "$@" is the tool with its arguments and
  // ROOT the scene's directory; empty: none.
  std::string shell = {};
};

// The number of a process that has ended, as a run that was killed leaves in the names of its
// temporary files.
int endedprocess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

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
    } else if (!fault.shell.empty()) {
      const std::string command =
          std::regex_replace(fault.shell, std::regex("ROOT"), scene.root.path().string());
      argv.insert(argv.begin(), {"/bin/sh", "-c", command});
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
    EXPECT_GE(pngs(scene.out), 3u) << "the run wrote too few screens in 30 s";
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
    if (scene.other) {
      scene.other->signal(SIGTERM);
      EXPECT_TRUE(scene.other->wait(30s).has_value()) << "the other run goes on";
    }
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
      if (scene.untouched.contains(path)) {
        EXPECT_EQ(readfile(path), scene.untouched[path]) << path;
        if (path.parent_path() == scene.out && isscreenname(name)) screens.push_back(name);
      } else if (name.starts_with(".")) {
        ADD_FAILURE() << "a temporary file is left: " << path;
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

// Every signal that ends a process unless it is caught, but for those that tell of a fault of
// the program itself; SIGXFSZ sent by another process among them, as it is not the file
// size limit.
TEST_F(ReplayFaults, ASignalEndsTheRunWithNothingHalfWritten) {
  const std::pair<int, const char*> signals[] = {
      {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"},       {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
      {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},     {SIGALRM, "SIGALRM"}, {SIGXCPU, "SIGXCPU"},
      {SIGXFSZ, "SIGXFSZ"}, {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGRTMIN, "SIGRTMIN"}};
  for (auto [number, name] : signals) {
    check({.name = name,
           .arguments = longrun,
           .status = 128 + number,
           .trace = true,
           .how = How::signalled,
           .signal = number});
  }
}

// Keys from a stream without an end are taken as they come, never gathered first: the run
// writes its screens until a signal ends it.
TEST_F(ReplayFaults, AnEndlessKeyStreamRunsUntilASignal) {
  check({.name = "yes Left",
         .prepare =
             [](Scene& scene, const std::string&) {
               ASSERT_EQ(mkfifo((scene.root / "endless").c_str(), 0600), 0);
               scene.kept.insert(scene.root / "endless");
             },
         .arguments = [](Scene& scene) -> std::vector<std::string> {
           return {"--keys-file",      "-",       "--out",
                   scene.out.string(), "--trace", scene.trace.string()};
         },
         .status = 128 + SIGTERM,
         .trace = true,
         .how = How::signalled,
         .signal = SIGTERM,
         .shell = "yes Left > ROOT/endless & exec \"$0\" \"$@\" < ROOT/endless"});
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
        if (a == "KEYS") a = (scene.root / "keys").string();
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
      // Everything that can fail is tried before the earlier run's screens are removed.
      {.name = "a trace that cannot be made",
       .prepare =
           [](Scene& scene, const std::string&) {
             scene.plant(scene.out / "0000.png", "old");
             scene.plant(scene.out / "0001.txt", "old");
           },
       .arguments = [](Scene& scene) -> std::vector<std::string> {
         return {"--keys",           "R",       "--out",
                 scene.out.string(), "--trace", (scene.root / "missing" / "trace").string()};
       },
       .status = 4,
       .screens = Names{"0000.png", "0001.txt"},
       .trace = false,
       .message = "No such file or directory"},
      // A limit of a kilobyte or two (the shell's blocks), below the size of any screen.
      {.name = "a file size limit",
       .arguments = run({"--keys", "R T x"}),
       .status = 4,
       .screens = Names{},
       .message = "0000.png: File too large",
       .shell = "ulimit -f 2 && exec \"$0\" \"$@\""},
      // Runs that were killed left temporary files: those of ended runs, beside the screens
      // and the trace, go; those of a run still going, those that a process holds locked
      // (a run of another PID namespace), and other names stay.
      {.name = "temporary files of ended runs",
       .prepare =
           [](Scene& scene, const std::string&) {
             const std::string ended = std::to_string(endedprocess());
             const std::string going = std::to_string(getpid());
             fs::create_directories(scene.out);
             for (const std::string& name :
                  {".0003.png." + ended, ".0001.txt." + ended + ".2", ".00012.attr." + ended}) {
               std::ofstream(scene.out / name) << "half";
             }
             std::ofstream(scene.root / (".trace." + ended)) << "half";
             for (const std::string& name :
                  {".0004.png." + going, ".notes.txt." + ended, ".0001.png." + ended + "x",
                   std::string(".0001.png")}) {
               scene.plant(scene.out / name, "not a leftover");
             }
             scene.plant(scene.root / (".trace.old." + ended), "another file's");
             scene.plant(scene.out / (".0005.png." + ended), "locked");
             const int locked = open((scene.out / (".0005.png." + ended)).c_str(), O_RDONLY);
             scene.held.push_back(locked);
             flock(locked, LOCK_EX);
           },
       .arguments = run({"--keys", "R", "--trace", "TRACE"}),
       .status = 3,
       .screens = Names{"0000.png", "0001.png"},
       .trace = true,
       .message = "key script ended"},
      // A second run into a directory that a run is writing into is refused, the first goes
      // on undisturbed.
      {.name = "two runs into one directory at once",
       .prepare =
           [](Scene& scene, const std::string& tool) {
             std::string script;
             for (int i = 0; i < 3000; ++i) script += "+ - T x\n";
             scene.plant(scene.root / "keys", script);
             scene.other = std::make_unique<testsupport::Process>(
                 testsupport::Launch{.argv = {tool, "--keys-file", (scene.root / "keys").string(),
                                              "--out", scene.out.string()}});
             const auto deadline = std::chrono::steady_clock::now() + 30s;
             while (pngs(scene.out) < 1 && std::chrono::steady_clock::now() < deadline) {
               std::this_thread::sleep_for(1ms);
             }
           },
       .arguments = run({"--keys", "R Esc"}),
       .status = 4,
       .message = "another run of brellix-replay is writing its screens there"},
      // The output directory does not exist yet, and a link to where it will be is the
      // trace's directory.
      {.name = "trace at a screen file through a link to the directory to be",
       .prepare =
           [](Scene& scene, const std::string&) {
             scene.link("out", scene.root / "later");
             scene.kept.insert(scene.root / "later");
           },
       .arguments = [](Scene& scene) -> std::vector<std::string> {
         return {"--keys",           "R Esc",   "--out",
                 scene.out.string(), "--trace", (scene.root / "later" / "0000.png").string()};
       },
       .status = 2,
       .screens = Names{},
       .trace = false,
       .message = "--trace"},
      // The file the keys are read from is never the trace, by its own name, another, or as
      // standard input.
      {.name = "trace at the key file",
       .prepare = [](Scene& scene,
                     const std::string&) { scene.plant(scene.root / "keys", "R Esc\n"); },
       .arguments = run({"--keys-file", "KEYS", "--trace", "KEYS"}),
       .status = 2,
       .screens = Names{},
       .message = "--trace"},
      {.name = "trace at the key file under another name",
       .prepare =
           [](Scene& scene, const std::string&) {
             scene.plant(scene.root / "keys", "R Esc\n");
             fs::create_directories(scene.outside);
             scene.link(scene.root.path(), scene.outside / "again");
             scene.kept.insert(scene.outside / "again");
           },
       .arguments = [](Scene& scene) -> std::vector<std::string> {
         return {"--keys-file", (scene.root / "keys").string(),
                 "--out",       scene.out.string(),
                 "--trace",     (scene.outside / "again" / "." / "keys").string()};
       },
       .status = 2,
       .screens = Names{},
       .message = "--trace"},
      {.name = "trace at the key file given as standard input",
       .prepare = [](Scene& scene,
                     const std::string&) { scene.plant(scene.root / "keys", "R Esc\n"); },
       .arguments = run({"--keys-file", "-", "--trace", "KEYS"}),
       .status = 2,
       .screens = Names{},
       .message = "--trace",
       .shell = "exec \"$0\" \"$@\" < ROOT/keys"},
      // A terabyte of nothing: its first token is refused at once, without room for its keys.
      {.name = "a huge sparse key file",
       .prepare =
           [](Scene& scene, const std::string&) {
             std::ofstream(scene.root / "sparse");
             fs::resize_file(scene.root / "sparse", std::uintmax_t{1} << 40);
             scene.kept.insert(scene.root / "sparse");
           },
       .arguments = [](Scene& scene) -> std::vector<std::string> {
         return {"--keys-file", (scene.root / "sparse").string(), "--out", scene.out.string()};
       },
       .status = 2,
       .screens = Names{},
       .message = "bad key token '\\x00\\x00"},
      // A token that would show its end first, or break the line.
      {.name = "a bad token that reorders the line",
       .arguments = run({"--keys",
                         "R \xe2\x80\xae"
                         "cse\xe2\x80\xa8x"}),
       .status = 2,
       .screens = Names{},
       .message = "'\\xe2\\x80\\xaecse\\xe2\\x80\\xa8x'"},
      // What the tool prints of itself, where it cannot go: one line, a failure status.
      {.name = "help into a full device",
       .arguments = [](Scene&) { return std::vector<std::string>{"--help"}; },
       .status = 4,
       .screens = Names{},
       .message = "cannot write standard output: No space left on device",
       .shell = "exec \"$0\" \"$@\" >/dev/full"},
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
       .shell = "exec \"$0\" \"$@\" >/dev/full"},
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
