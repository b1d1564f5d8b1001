// Writing the screen files: PNGs decoded back with libpng, directories, and failures that
// must be reported.
#include "platform/headless/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/png.h"
#include "platform/vga/screen.h"
#include "tests/support/pngread.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"
#include "tests/support/writefile.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readpng;
using testsupport::TempDir;

// A fatal check in a helper returns from the helper alone: a palette of another size skips the
// loop, which would index past its end, and the calling test goes on to its pixel checks.
void expectvgapalette(const testsupport::Decoded& png) {
  ASSERT_EQ(png.palette.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(png.palette[i].r, vga::palette[i].r);
    EXPECT_EQ(png.palette[i].g, vga::palette[i].g);
    EXPECT_EQ(png.palette[i].b, vga::palette[i].b);
  }
}

TEST(WritePng, AScreenComesBackPixelForPixelWithTheVgaPalette) {
  TempDir dir;
  auto screen = std::make_unique<vga::Screen>();
  // Lopsided, so that a swapped nibble, a flipped row or a shifted column shows.
  for (int y = 0; y < vga::screenheight; ++y) {
    // One step right adds 7, or 8 where x reaches a multiple of 5, and one step down adds 3, all
    // modulo 16. So (1, 0) holds 7 and (0, 1) holds 3, and swapped axes would show as well.
    for (int x = 0; x < vga::screenwidth; ++x) screen->at(x, y) = (x * 7 + y * 3 + x / 5) % 16;
  }
  // The formula gives 0 in this corner and 5 in the opposite one (4473 + 1437 + 127 = 6037, modulo
  // 16). Both are overwritten with other values, so the two corners can be checked by number,
  // without the formula.
  screen->at(0, 0) = 15;
  screen->at(639, 479) = 1;
  headless::writepng(dir / "s.png", vga::screenwidth, vga::screenheight, screen->pixels.data());

  auto png = readpng(dir / "s.png");
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  // Sixteen colours fit in 4 bits, but the writer may also spend a whole byte on a pixel. The test
  // binds it to the decoded indices, not to the packing.
  EXPECT_TRUE(png.bitdepth == 4 || png.bitdepth == 8) << png.bitdepth;
  expectvgapalette(png);
  // Mismatches are counted rather than expected one by one: a shifted picture would otherwise
  // print up to 307200 failures.
  std::size_t wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) wrong += png.at(x, y) != screen->at(x, y);
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(png.at(0, 0), 15);
  EXPECT_EQ(png.at(639, 479), 1);
}

TEST(WritePng, AnOddWidthKeepsItsLastColumn) {
  TempDir dir;
  // Three rows of five, whose last column is 5, 11, 6. Packed two pixels to a byte, a row takes
  // two and a half bytes, so a row size of 5 / 2 rounded down would lose that column.
  const std::vector<std::uint8_t> pixels{1, 2, 3, 4, 5, 15, 14, 13, 12, 11, 0, 9, 8, 7, 6};
  headless::writepng(dir / "odd.png", 5, 3, pixels.data());
  auto png = readpng(dir / "odd.png");
  ASSERT_EQ(png.error, "");
  ASSERT_EQ(png.width, 5);
  ASSERT_EQ(png.height, 3);
  EXPECT_EQ(png.pixels, pixels);
}

TEST(WritePng, OverwritesAnExistingFile) {
  TempDir dir;
  // The old content is far longer than a 2 by 1 picture, so writing over its start without cutting
  // the rest would leave a tail of x. The unnamed stream closes at the end of the statement,
  // before writepng runs.
  std::ofstream(dir / "old.png") << std::string(100000, 'x');
  const std::uint8_t pixels[] = {3, 12};
  headless::writepng(dir / "old.png", 2, 1, pixels);
  auto png = readpng(dir / "old.png");
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.pixels, (std::vector<std::uint8_t>{3, 12}));
}

// Turns a WriteError into its message and a write that succeeds into "". A search for a path in ""
// finds nothing, so the checks below also fail when no error was thrown. Another type of exception
// is not caught here and reaches the caller.
std::string failure(const std::function<void()>& write) {
  try {
    write();
  } catch (const headless::WriteError& error) {
    return error.what();
  }
  return "";
}

TEST(WriteFiles, FailuresAreReportedWithThePath) {
  TempDir dir;
  std::ofstream(dir / "plain") << "a file, not a directory";
  const std::uint8_t pixels[640] = {};
  auto missing = dir / "missing" / "0000.png";
  EXPECT_NE(failure([&] { headless::writepng(missing, 640, 1, pixels); }).find(missing.string()),
            std::string::npos);
  // A path that runs through a plain file can't be created, unlike one whose parents are merely
  // absent.
  auto under = dir / "plain" / "sub";
  EXPECT_NE(failure([&] { headless::make_directory(under); }).find(under.string()),
            std::string::npos);
  // Here the path itself exists, but as a file. Only an existing directory counts as success for
  // make_directory.
  EXPECT_NE(failure([&] { headless::make_directory(dir / "plain"); }).find("plain"),
            std::string::npos);
  // A name with control bytes is quoted on one line.
  const std::string message =
      failure([&] { testsupport::writefile(dir / "no\nsuch\x1b[31m" / "f", "x"); });
  // The doubled backslashes make this a search for the visible escapes, a backslash followed by n
  // or x1b, not for the control bytes. The next check looks for the raw bytes anywhere in the
  // message.
  EXPECT_NE(message.find("no\\nsuch\\x1b[31m"), std::string::npos) << message;
  EXPECT_EQ(
      failure([&] { testsupport::writefile(dir / "a\nb\x1b" / "f", "x"); }).find_first_of("\n\x1b"),
      std::string::npos);
}

// A full disk shows only when the buffered data goes out at the end. The file size limit
// stands in for one (set in a child, which it would otherwise outlive); the failure names
// the file, and nothing is left behind.
TEST(WriteFiles, AFailureThatShowsOnlyWhenFlushedIsReportedWithThePath) {
  TempDir dir;
  const fs::path png = dir / "0000.png", text = dir / "0000.txt";
  const std::uint8_t pixels[640] = {};
  const pid_t child = fork();
  if (child == 0) {
    // The default action of SIGXFSZ ends the process at the first write past the limit. Ignored,
    // it lets that write fail with an error that the writers can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit nothing{0, 0};
    setrlimit(RLIMIT_FSIZE, &nothing);
    // A failed expectation in the child would not count in the parent's results, so the child
    // sends its findings as bits of its exit status: 1 for the picture, 2 for the text, 3 for
    // both.
    int faults = 0;
    if (failure([&] { headless::writepng(png, 640, 1, pixels); }).find(png.string()) ==
        std::string::npos) {
      faults |= 1;
    }
    if (failure([&] { testsupport::writefile(text, "text"); }).find(text.string()) ==
        std::string::npos) {
      faults |= 2;
    }
    // Leaves without running destructors or exit handlers, so the child neither destroys its copy
    // of dir, which the parent still has to list, nor goes on with the remaining tests.
    _exit(faults);
  }
  // Also covers a failed fork: child is then -1, and with no children waitpid returns -1 too, so
  // the first check passes. The status is still -1, which doesn't read as a normal exit, and the
  // second check stops the test.
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "writepng reported no failure naming " << png;
  EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "writefile reported no failure naming " << text;
  EXPECT_EQ(testsupport::filenames(dir.path()), std::vector<std::string>{});
}

TEST(WriteFiles, AFailedWriteLeavesNothingBehind) {
  TempDir dir;
  std::ofstream(dir / "kept") << "an earlier version";
  for (const char* name : {"new", "kept"}) {
    SCOPED_TRACE(name);
    const std::string message = failure([&] {
      // The callback plays a disk that fills up halfway. It sets errno after fputs, which could
      // change it, and returns false to report the failure. The writer has to keep that errno
      // through its own cleaning up for the reason to appear in the message.
      testsupport::writefile(dir / name, [](std::FILE* file) {
        std::fputs("half of it", file);
        errno = ENOSPC;
        return false;
      });
    });
    EXPECT_NE(message.find(name), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(ENOSPC)), std::string::npos) << message;
    // One expected listing serves both rounds: the failed "new" must not appear at all, and the
    // failed "kept" must still be there, with no temporary file beside either.
    EXPECT_EQ(testsupport::filenames(dir.path()), std::vector<std::string>{"kept"});
    EXPECT_EQ(testsupport::readfile(dir / "kept"), "an earlier version");
  }
}

// What may stand at the name a file is written under: the file replaces what is there,
// links included, without writing through them, or it is refused and nothing changes.
TEST(WriteFiles, ALinkIsReplacedNeverWrittenThroughAndOnlyPlainFilesAreReplaced) {
  struct Case {
    std::string planted;
    bool written;
  };
  const Case cases[] = {{"nothing", true},          {"file", true},       {"link to a file", true},
                        {"dangling link", true},    {"directory", false}, {"pipe", false},
                        {"link to a device", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    // Link targets live in a second directory, so the listing of the first holds just the name
    // under test and whatever the writer left beside it.
    TempDir dir, outside;
    const fs::path name = dir / "0000.txt", target = outside / "target";
    if (c.planted == "file") std::ofstream(name) << "old";
    if (c.planted == "link to a file") {
      std::ofstream(target) << "not to be touched";
      fs::create_symlink(target, name);
    }
    if (c.planted == "dangling link") fs::create_symlink(target, name);
    if (c.planted == "directory") fs::create_directory(name);
    // Opening a pipe for writing normally waits for a reader, and there is none here. A writer
    // that opened the name before looking at its type would hang the test.
    if (c.planted == "pipe") {
      ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
    }
    if (c.planted == "link to a device") fs::create_symlink("/dev/null", name);
    // symlink_status looks at the link and not at what it points to, so the link to a device is
    // recorded as a link and must still be one after the refusal.
    const fs::file_type before = fs::symlink_status(name).type();

    const std::string message = failure([&] { testsupport::writefile(name, "new\n"); });
    EXPECT_EQ(testsupport::filenames(dir.path()), std::vector<std::string>{"0000.txt"});
    if (c.written) {
      EXPECT_EQ(message, "");
      // In the two link cases that are written, this shows that the link itself gave way to a
      // regular file.
      EXPECT_EQ(fs::symlink_status(name).type(), fs::file_type::regular);
      EXPECT_EQ(testsupport::readfile(name), "new\n");
    } else {
      EXPECT_NE(message.find(name.string()), std::string::npos) << message;
      EXPECT_EQ(fs::symlink_status(name).type(), before);
    }
    if (c.planted == "link to a file") {
      EXPECT_EQ(testsupport::readfile(target), "not to be touched");
    }
    if (c.planted == "dangling link") {
      EXPECT_FALSE(fs::exists(target));
    }
  }
}

TEST(WriteFiles, ATemporaryNameThatIsTakenIsLeftAlone) {
  TempDir dir;
  // The first name the temporary file would take, planted as a link and as a file.
  const std::string first = "." + std::string("0001.png") + "." + std::to_string(getpid());
  // With process id 1234 the planted names are .0001.png.1234 and .0001.png.1234.1. The link
  // dangles, so opening it for creation without care would make "elsewhere", which is checked
  // below.
  fs::create_symlink(dir / "elsewhere", dir / first);
  std::ofstream(dir / (first + ".1")) << "someone else's";
  testsupport::writefile(dir / "0001.png", "picture");
  EXPECT_EQ(testsupport::readfile(dir / "0001.png"), "picture");
  // The expected order is that of the bytes: '.' comes before '0', and a name before its own
  // longer form.
  EXPECT_EQ(testsupport::filenames(dir.path()),
            (std::vector<std::string>{first, first + ".1", "0001.png"}));
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  EXPECT_EQ(testsupport::readfile(dir / (first + ".1")), "someone else's");
}

TEST(WriteFiles, NewFilesGetTheUsualPermissions) {
  TempDir dir;
  // The mask belongs to the whole process. It is fixed here so that the result doesn't depend on
  // who runs the tests, and put back before the check. 0666 without the bits of 022 is 0644, the
  // mode expected below.
  const mode_t mask = umask(022);
  testsupport::writefile(dir / "f", "x");
  umask(mask);
  EXPECT_EQ(fs::status(dir / "f").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read |
                                                     fs::perms::others_read);
}

TEST(MakeDirectory, CreatesParentsAndAcceptsAnExistingOne) {
  TempDir dir;
  headless::make_directory(dir / "a/b/c");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_NO_THROW(headless::make_directory(dir / "a/b/c"));
  testsupport::writefile(dir / "a/b/c/f.txt", "two\nlines\n");
  EXPECT_EQ(testsupport::readfile(dir / "a/b/c/f.txt"), "two\nlines\n");
}

}  // namespace

// A process that is not root writes the same files, under new names and over old ones, and
// leaves nothing beside them (where the kernel lets only a privileged process link a
// nameless file by its descriptor, it goes through /proc).
TEST(WriteFiles, AnUnprivilegedProcessWritesTheSameFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  TempDir dir;
  // The other user needs write permission on the directory to add or replace names in it. chmod,
  // unlike the mode given at creation, is not cut down by the umask.
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  std::ofstream(dir / "kept.png") << "an earlier version";
  ASSERT_EQ(chmod((dir / "kept.png").c_str(), 0666), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user id is no longer root's, the process may not change its
    // group. Status 10 can't be mistaken for the fault bits, which reach 3 at most.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    const std::uint8_t pixels[] = {3, 12};
    int faults = 0;
    for (const char* name : {"new.png", "kept.png"}) {
      try {
        headless::writepng(dir / name, 2, 1, pixels);
      } catch (const headless::WriteError&) {
        // The first letter tells the two names apart: 1 for new.png, 2 for kept.png.
        faults |= name[0] == 'n' ? 1 : 2;
      }
    }
    _exit(faults);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testsupport::filenames(dir.path()), (std::vector<std::string>{"kept.png", "new.png"}));
  for (const char* name : {"new.png", "kept.png"}) {
    SCOPED_TRACE(name);
    auto png = readpng(dir / name);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.pixels, (std::vector<std::uint8_t>{3, 12}));
  }
}
