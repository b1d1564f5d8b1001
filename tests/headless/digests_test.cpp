// brellix-replay against a stored list of digests: for a fixed set of key scripts, every
// screen (PNGs by their decoded palette and pixels, text and attribute files by their
// bytes), the trace, standard output and error, and the exit status. A change that alters
// any of them fails here and must update the list on purpose: the new entries of a script
// are written to the build directory and printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pngread.h"
#include "tests/support/process.h"
#include "tests/support/readfile.h"
#include "tests/support/sha256.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Script {
  std::string name;
  std::vector<std::string> arguments;  // besides --out and --trace
};

// Every command, the grid at both ends, both overlays against all four edges, the text
// page in several colours, ignored keys and raw tokens, every start-up failure, the keys
// running out and --screens last.
const std::vector<Script> scripts{
    {"StartAndEsc", {"--keys", "Esc"}},
    {"EveryColour", {"--keys", "b B g G c C r R m M y Y w W Esc"}},
    {"GridFinestAndCoarsest",
     {"--keys", "+ + + + + KP- KP- - - - - - - - - - KP+ * R KP+ KP+ KP+ KP+ Esc"}},
    {"TextBoxToEveryEdge",
     {"--keys",
      "Up Up Up Down Down Down Down Down Down Left Left Left Right Right Right Right "
      "Right Right Right Right 0x4800 0x5000 Esc"}},
    {"BarToEveryEdge",
     {"--keys",
      "KP8 KP8 KP8 KP8 KP2 KP2 KP2 KP2 KP2 KP2 KP4 KP4 KP6 KP6 KP6 KP6 KP6 0x4838 "
      "0x4B34 Up KP8 Left KP4 G * Esc"}},
    {"FlipAndReset", {"--keys", "f M F Right KP2 + * f F f Esc"}},
    {"TextPages", {"--keys", "T x R t Up Y T Space c T KP8 W t Esc Esc"}},
    {"IgnoredKeys",
     {"--keys",
      "x Q 1 5 8 Enter Space Tab Backspace Home End PgUp PgDn Ins Del F1 F10 KP5 KP/ "
      "KP. KPEnter 0x0000 0xFFFF 0x011B"}},
    {"KeysRunOut", {"--keys", "R Right KP2 T"}},
    {"ScreensLast", {"--keys", "C + + Left KP6 f", "--screens", "last"}},
    {"AdapterEga", {"--adapter", "ega", "--keys", "Esc"}},
    {"AdapterNone", {"--adapter", "none", "--keys", "Esc"}},
    {"FailInitFileNotFound", {"--fail-init", "-3", "--keys", "Esc"}},
    {"FailInitUnknownCode", {"--fail-init", "-100", "--keys", "Esc"}},
    {"FailAllocFirst", {"--fail-alloc", "1", "--keys", "Esc"}},
    {"FailAllocSecond", {"--fail-alloc", "2", "--keys", "Esc"}},
    {"FailAllocThird", {"--fail-alloc", "3", "--keys", "Esc"}},
    {"FailAllocFourth", {"--fail-alloc", "4", "--keys", "Esc"}},
    {"FailAllocFifth", {"--fail-alloc", "5", "--keys", "R Esc"}},
};

// What ctest lists for a case: its name, not its bytes.
void PrintTo(const Script& script, std::ostream* out) {
  *out << script.name;
}

// A PNG by what it shows, so that the list does not depend on how the file is compressed.
std::string pngcontent(const fs::path& path) {
  const testsupport::Decoded png = testsupport::readpng(path);
  if (!png.error.empty()) return "undecodable: " + png.error;
  std::ostringstream out;
  out << "png " << png.width << ' ' << png.height << ' ' << png.bitdepth << ' ' << png.colourtype
      << '\n';
  for (const auto& c : png.palette) out << c.r << c.g << c.b;
  out.write(reinterpret_cast<const char*>(png.pixels.data()),
            static_cast<std::streamsize>(png.pixels.size()));
  return out.str();
}

// "digest  script/entry", one per entry, in the order of the entries' names.
std::vector<std::string> digestsof(const Script& script, const testsupport::TempDir& dir,
                                   const testsupport::Ran& ran) {
  std::map<std::string, std::string> entries;
  for (const auto& file : fs::directory_iterator(dir / "shots")) {
    const fs::path& path = file.path();
    entries[path.filename()] =
        path.extension() == ".png" ? pngcontent(path) : testsupport::readfile(path);
  }
  entries["trace"] = testsupport::readfile(dir / "trace");
  entries["stdout"] = ran.out;
  entries["stderr"] = ran.err;
  entries["status"] = std::to_string(ran.status) + "\n";
  std::vector<std::string> lines;
  for (const auto& [entry, content] : entries)
    lines.push_back(testsupport::sha256(content) + "  " + script.name + "/" + entry);
  return lines;
}

// The stored entries of one script (all of them for an empty name).
std::vector<std::string> stored(const std::string& name) {
  std::ifstream in(BRELLIX_DIGESTS_PATH);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t slash = line.find('/');
    if (name.empty() || line.substr(66, slash - 66) == name) lines.push_back(line);
  }
  return lines;
}

class Digests : public ::testing::TestWithParam<Script> {};

TEST_P(Digests, AreTheStoredOnes) {
  const Script& script = GetParam();
  const char* tool = std::getenv("BRELLIX_REPLAY");
  ASSERT_NE(tool, nullptr) << "BRELLIX_REPLAY must name the brellix-replay binary";
  const testsupport::TempDir dir;
  std::vector<std::string> argv{tool, "--out", (dir / "shots").string(), "--trace",
                                (dir / "trace").string()};
  argv.insert(argv.end(), script.arguments.begin(), script.arguments.end());
  const testsupport::Ran ran =
      testsupport::run({.argv = argv, .out = dir / "stdout", .err = dir / "stderr"}, 60s);
  ASSERT_NE(ran.status, -1) << "brellix-replay did not end within a minute";

  const std::vector<std::string> actual = digestsof(script, dir, ran);
  const fs::path written = fs::path(BRELLIX_ACTUAL_DIR) / (script.name + ".sha256");
  fs::create_directories(written.parent_path());
  std::ofstream(written) << [&] {
    std::string all;
    for (const std::string& line : actual) all += line + "\n";
    return all;
  }();
  const std::vector<std::string> expected = stored(script.name);
  std::string changed;
  for (const std::string& line : actual) {
    if (std::find(expected.begin(), expected.end(), line) == expected.end())
      changed += "  now:  " + line + "\n";
  }
  for (const std::string& line : expected) {
    if (std::find(actual.begin(), actual.end(), line) == actual.end())
      changed += "  was:  " + line + "\n";
  }
  EXPECT_TRUE(changed.empty()) << "brellix-replay's output changed for " << script.name << ":\n"
                               << changed << "(this script's new entries are in "
                               << written.string() << ")";
}

INSTANTIATE_TEST_SUITE_P(Scripts, Digests, ::testing::ValuesIn(scripts),
                         [](const ::testing::TestParamInfo<Script>& info) {
                           return info.param.name;
                         });

// Every stored entry belongs to a script of the set, so none is left over unchecked.
TEST(DigestList, NamesOnlyScriptsOfTheSet) {
  const std::vector<std::string> lines = stored("");
  ASSERT_FALSE(lines.empty()) << "no entries in " << BRELLIX_DIGESTS_PATH;
  for (const std::string& line : lines) {
    const std::size_t slash = line.find('/');
    ASSERT_TRUE(line.size() > 66 && line[64] == ' ' && line[65] == ' ' &&
                slash != std::string::npos)
        << "not a digest line: " << line;
    const std::string name = line.substr(66, slash - 66);
    EXPECT_TRUE(std::any_of(scripts.begin(), scripts.end(),
                            [&](const Script& s) { return s.name == name; }))
        << "an entry of no script: " << line;
  }
}

}  // namespace
