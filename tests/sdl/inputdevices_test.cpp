#include "platform/sdl/kmsdrm/inputdevices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>

#include "tests/support/tempdir.h"

namespace {

TEST(KeyboardProblem, NoneWhenAnEventDeviceOpens) {
  testsupport::TempDir folder;
  std::ofstream(folder / "mouse0");
  std::ofstream(folder / "event3");
  EXPECT_EQ(sdl::kmsdrm::keyboard_problem(folder.path().string()), "");
}

TEST(KeyboardProblem, NamedWhenThereIsNoEventDevice) {
  testsupport::TempDir folder;
  std::ofstream(folder / "mouse0");
  EXPECT_EQ(sdl::kmsdrm::keyboard_problem(folder.path().string()),
            "there is no input device in " + folder.path().string());
}

TEST(KeyboardProblem, NamedWhenTheFolderCannotBeRead) {
  testsupport::TempDir folder;
  const std::string missing = (folder / "input").string();
  EXPECT_EQ(sdl::kmsdrm::keyboard_problem(missing),
            missing + " cannot be read (No such file or directory)");
}

// A device the user may not open (not in the input group): root opens any file, so the
// refusal is made with a device whose driver is not there.
TEST(KeyboardProblem, NamedWhenNoEventDeviceOpens) {
  testsupport::TempDir folder;
  const std::string device = (folder / "event0").string();
  // A character device with an unused major number: opening it fails for root too.
  if (mknod(device.c_str(), S_IFCHR | 0600, makedev(240, 77)) != 0) {
    GTEST_SKIP() << "a device node cannot be made here (not root)";
  }
  const std::string problem = sdl::kmsdrm::keyboard_problem(folder.path().string());
  EXPECT_NE(problem.find("no input device in " + folder.path().string() + " can be opened"),
            std::string::npos)
      << problem;
  EXPECT_NE(problem.find("the user must be in the input group"), std::string::npos) << problem;
}

}  // namespace
