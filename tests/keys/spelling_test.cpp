// Keystrokes are spelled once: as hex only in the scan-code names and the BIOS rules (and in
// the raw 0xHHHH tokens of key scripts); everywhere else they come from the names. The
// tables that state the BIOS's keystrokes to test those rules write them out, on purpose.
#include "tests/keys/spelling.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using keyspelling::hexkeystrokes;

TEST(KeySpelling, FindsKeystrokesWrittenInHex) {
  EXPECT_EQ(hexkeystrokes("const Keystroke up{0, 0x48};"), std::vector<int>{1});
  EXPECT_EQ(hexkeystrokes("x;\n  k.insert({'2', 0x48});"), std::vector<int>{2});
  EXPECT_EQ(hexkeystrokes("switch (scan) {\n  case 0x4B:\n"), std::vector<int>{2});
  EXPECT_EQ(hexkeystrokes("if (key.scan == 0x4D) return;"), std::vector<int>{1});
  // Not keystrokes: names, words, comments, strings, byte ranges, raw tokens.
  EXPECT_EQ(hexkeystrokes("const Keystroke up{0, scan::up};  // {0, 0x48}\n"
                          "const char* raw = \"{0, 0x48} 0x4838\";\n"
                          "if (byte >= 0x20 && byte <= 0x7E) {}\n"
                          "/* case 0x48: */ int86(0x16, &r, &r);\n"
                          "char c = '{'; int x{0x4838};\n"),
            std::vector<int>{});
}

// The files that may write keystrokes in hex, from the source tree's root.
const std::set<std::string> allowed{
    "platform/keys/scancodes.h",     "platform/keys/bios.cpp",
    "tests/keys/translate_test.cpp", "tests/keys/keystroke_test.cpp",
    "tests/sdl/translate_test.cpp",  "tests/headless/keys_test.cpp",
};

TEST(KeySpelling, KeystrokesComeFromTheNames) {
  const fs::path root = BRELLIX_SOURCE_DIR;
  int files = 0;
  for (const char* folder :
       {"control", "draw", "textscreen", "platform", "apps", "tests", "bench"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      if (path.extension() != ".cpp" && path.extension() != ".h") continue;
      const std::string name = fs::relative(path, root).generic_string();
      if (allowed.contains(name)) continue;
      std::ifstream in(path);
      std::ostringstream text;
      text << in.rdbuf();
      // Only code that handles keys: a pair there with a hex second member is a keystroke
      // (elsewhere it may be a text cell, character and attribute).
      const std::string source = text.str();
      if (source.find("Keystroke") == std::string::npos &&
          source.find("keys::") == std::string::npos && source.find("Key ") == std::string::npos &&
          source.find("scan") == std::string::npos) {
        continue;
      }
      ++files;
      for (int line : hexkeystrokes(source)) ADD_FAILURE() << name << ":" << line;
    }
  }
  EXPECT_GT(files, 20) << "the key-handling files were not found under " << root;
}

}  // namespace
