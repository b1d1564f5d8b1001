// Where a name leads, now or once its directories are made: the same place for every name
// of one file, through links, "." and "..", also where nothing exists yet.
#include "platform/headless/places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

TEST(Places, EveryNameOfOneFileLeadsToOnePlace) {
  testsupport::TempDir root;
  const fs::path r = root.path();
  fs::create_directories(r / "real" / "sub");
  fs::create_directories(r / "elsewhere" / "deep");
  fs::create_symlink("real", r / "alias");                     // relative, to a directory
  fs::create_symlink(r / "real", r / "absolute");              // absolute
  fs::create_symlink("notyet", r / "later");                   // to what does not exist
  fs::create_symlink("../elsewhere/deep", r / "real" / "up");  // ".." then goes above its target
  fs::create_symlink("loop", r / "loop");
  struct Case {
    fs::path a, b;
    bool same;
  };
  const Case cases[] = {
      {r / "real", r / "alias", true},
      {r / "real" / "sub", r / "absolute" / "." / "sub", true},
      {r / "real" / "sub" / "..", r / "real", true},
      {r / "later" / "0000.png", r / "notyet" / "0000.png", true},
      {r / "later" / "x" / ".." / "y", r / "notyet" / "y", true},
      {r / "notyet" / ".." / "real", r / "alias", true},
      {r / "real" / "up" / "..", r / "elsewhere", true},
      {r / "real" / "up" / "..", r / "real", false},
      {r / "later", r / "notyet2", false},
      {r / "real" / "a", r / "real" / "b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.string() + " and " + c.b.string());
    const auto a = headless::placeof(c.a), b = headless::placeof(c.b);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(*a == *b, c.same);
  }
  EXPECT_FALSE(headless::placeof(r / "loop" / "x").has_value());
}

// A relative name starts where the process stands.
TEST(Places, ARelativeNameIsTakenFromTheWorkingDirectory) {
  const auto here = headless::placeof("."), absolute = headless::placeof(fs::current_path());
  ASSERT_TRUE(here && absolute);
  EXPECT_EQ(*here, *absolute);
  EXPECT_EQ(headless::placeof("not-there/0000.png")->below,
            (std::vector<std::string>{"not-there", "0000.png"}));
}

}  // namespace
