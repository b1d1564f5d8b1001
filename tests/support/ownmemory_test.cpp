// The peak of a child's own memory: exact to the page, though the memory is given back
// before the end, and blind to the pages of the files it maps.
#include "tests/support/ownmemory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/tempdir.h"

namespace {

using namespace std::chrono_literals;

testsupport::Watched memorychild(long kb, const std::string& file = "") {
  std::vector<std::string> argv{MEMORYCHILD_PATH, std::to_string(kb)};
  if (!file.empty()) argv.push_back(file);
  return testsupport::watch({.argv = argv, .fixedaddresses = true}, 30s);
}

TEST(OwnMemory, ThePeakIsTheMemoryWrittenThoughItIsGivenBackBeforeTheEnd) {
  const testsupport::Watched none = memorychild(0), some = memorychild(8192);
  EXPECT_EQ(none.status, 3);
  EXPECT_EQ(some.status, 3);
  ASSERT_GT(none.ownpeakkb, 0);
  EXPECT_EQ(some.ownpeakkb - none.ownpeakkb, 8192);
}

TEST(OwnMemory, PagesOfAMappedFileAreNotItsOwn) {
  const testsupport::TempDir dir;
  // Larger than the copy of this process that the kernel counts into the child's peak
  // before its exec, so that the kernel's peak shows the file's pages.
  constexpr long filekb = 64 << 10;
  {
    std::ofstream file(dir / "file");
    const std::string kilobyte(1024, 'x');
    for (long kb = 0; kb < filekb; ++kb) file << kilobyte;
  }
  const testsupport::Watched none = memorychild(0), reading = memorychild(0, dir / "file");
  EXPECT_EQ(reading.status, 3);
  EXPECT_GE(reading.maxrsskb, filekb) << "the kernel's peak counts them";
  EXPECT_LT(none.maxrsskb, filekb);
  EXPECT_EQ(reading.ownpeakkb, none.ownpeakkb);
}

TEST(OwnMemory, AChildPastItsLimitIsKilled) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(testsupport::watch({.argv = {"sleep", "60"}}, 200ms).status, -1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

}  // namespace
