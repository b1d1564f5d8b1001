// The search for keyboards among the input devices, on folders of its own: no folder, no
// device, devices that are no keyboards, devices the user may not open.
#include "platform/console/keyboards.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/tempdir.h"

namespace {

std::string problem(const std::string& folder) {
  console::Keyboards keyboards(folder);
  return keyboards.open(false);
}

TEST(Keyboards, NoFolderNoDeviceNoKeyboardEachSaid) {
  testsupport::TempDir folder;
  const std::string missing = (folder / "input").string();
  EXPECT_EQ(problem(missing), missing +
                                  " cannot be read (No such file or directory): the kernel's "
                                  "input devices are missing");
  std::ofstream(folder / "mice");
  EXPECT_EQ(problem(folder.path().string()),
            "there is no input device in " + folder.path().string() + ": connect a keyboard");
  // A file that opens but is no input device, as a mouse's is no keyboard.
  std::ofstream(folder / "event0");
  EXPECT_EQ(
      problem(folder.path().string()),
      "none of the input devices in " + folder.path().string() + " is a keyboard: connect one");
}

// A device whose driver is not there: opening it fails for root too, and says why.
TEST(Keyboards, ADeviceThatCannotBeOpenedIsNamed) {
  testsupport::TempDir folder;
  const std::string device = (folder / "event0").string();
  if (mknod(device.c_str(), S_IFCHR | 0600, makedev(240, 77)) != 0) {
    GTEST_SKIP() << "a device node cannot be made here (not root)";
  }
  const std::string said = problem(folder.path().string());
  EXPECT_NE(said.find("cannot be opened (No such device or address)"), std::string::npos) << said;
  EXPECT_EQ(said.find("input group"), std::string::npos) << said;
}

// A user outside the input group is told to join it. Root may open anything, so the search
// runs in a child that has given up root.
TEST(Keyboards, AUserWhoMayNotOpenThemIsToldOfTheInputGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "giving up root needs root";
  testsupport::TempDir folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all |
                                                  std::filesystem::perms::others_read |
                                                  std::filesystem::perms::others_exec);
  std::ofstream(folder / "event0");
  std::ofstream(folder / "event1");
  chmod((folder / "event0").c_str(), 0600);
  chmod((folder / "event1").c_str(), 0600);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe[0]);
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const std::string said = problem(folder.path().string());
    _exit(write(pipe[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 3);
  }
  close(pipe[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  close(pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(said, "the input devices in " + folder.path().string() +
                      " cannot be opened (Permission denied): add the user to the input group "
                      "(adduser USER input) and log in again");
}

}  // namespace
