// The options --help lists: each in a column as wide as the longest form needs, its help's
// further lines under its first, and the parser's own options after the program's.
#include "platform/commandline/usage.h"

#include <gtest/gtest.h>

namespace {

using commandline::Option;

TEST(Usage, ListsTheOptionsInOneColumnBetweenHeadAndTail) {
  constexpr Option options[] = {
      {.name = "--out", .shown = "--out DIRECTORY", .help = "where it goes"},
      {.name = "--quiet", .help = "says nothing\nat all\nto anyone", .takes_value = false},
  };
  EXPECT_EQ(commandline::usage("Usage: tool --out DIRECTORY\n\n", options, "Exit status: 0.\n"),
            "Usage: tool --out DIRECTORY\n"
            "\n"
            "  --out DIRECTORY   where it goes\n"
            "  --quiet           says nothing\n"
            "                    at all\n"
            "                    to anyone\n"
            "  -h, --help        print this and exit\n"
            "  --version         print the version and exit\n"
            "  --                the end of the options\n"
            "\n"
            "Exit status: 0.\n");
}

// Short options leave the column where the parser's own widest form puts it.
TEST(Usage, TheParsersOwnOptionsCountForTheColumn) {
  constexpr Option options[] = {{.name = "-q", .help = "quiet", .takes_value = false}};
  EXPECT_EQ(commandline::usage("", options, ""),
            "  -q           quiet\n"
            "  -h, --help   print this and exit\n"
            "  --version    print the version and exit\n"
            "  --           the end of the options\n"
            "\n");
}

}  // namespace
