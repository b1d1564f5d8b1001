// A closed standard descriptor is opened onto /dev/null before anything can take its number;
// an open one is left as it is.
#include "platform/streams/standardstreams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool isdevnull(int descriptor) {
  struct stat seen {
  }, devnull{};
  return fstat(descriptor, &seen) == 0 && stat("/dev/null", &devnull) == 0 &&
         S_ISCHR(seen.st_mode) && seen.st_rdev == devnull.st_rdev;
}

// In a child, with the descriptors of `closed` (a bit for each of 0, 1 and 2) closed: the
// exit status is 0 when each closed one is /dev/null afterwards, the open ones untouched,
// and a file opened next gets a number above 2.
int runwithclosed(int closed) {
  const pid_t child = fork();
  if (child == 0) {
    struct stat before {};
    fstat(2, &before);
    for (int d = 0; d <= 2; ++d) {
      if (closed & 1 << d) close(d);
    }
    streams::open_standard_streams();
    for (int d = 0; d <= 2; ++d) {
      if ((closed & 1 << d) && !isdevnull(d)) _exit(10 + d);
    }
    struct stat after {};
    if (!(closed & 4) && (fstat(2, &after) != 0 || after.st_ino != before.st_ino)) _exit(20);
    const int next = open("/dev/null", O_RDONLY);
    if (next <= 2) _exit(30);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(StandardStreams, EveryClosedOneIsOpenedOntoDevNull) {
  for (int closed = 0; closed < 8; ++closed) {
    SCOPED_TRACE(closed);
    EXPECT_EQ(runwithclosed(closed), 0);
  }
}

}  // namespace
