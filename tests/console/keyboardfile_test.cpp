// The console's keyboard configuration, read as the shell would read its assignments, never
// run.
#include "platform/console/keyboardfile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/tempdir.h"

namespace {

using console::KeyboardConfig;
using console::parse_keyboard_file;

// The expected strings are model, layout, variant and options, in that order; comments, blank
// lines and BACKSPACE leave no trace in the result.
TEST(KeyboardFile, DebiansFileAsInstalled) {
  const char* text =
      "# KEYBOARD CONFIGURATION FILE\n"
      "\n"
      "# Consult the keyboard(5) manual page.\n"
      "\n"
      "XKBMODEL=\"pc105\"\n"
      "XKBLAYOUT=\"de\"\n"
      "XKBVARIANT=\"nodeadkeys\"\n"
      "XKBOPTIONS=\"\"\n"
      "\n"
      "BACKSPACE=\"guess\"\n";
  EXPECT_EQ(parse_keyboard_file(text), (KeyboardConfig{"pc105", "de", "nodeadkeys", ""}));
}

// Among these, the apostrophe in a trailing comment opens no quote, a carriage return is dropped
// with the spaces, and a variable's name must match whole: XKBLAYOUTS and MYXKBLAYOUT set nothing.
TEST(KeyboardFile, QuotesSpacesCommentsAndRepeats) {
  struct Case {
    const char* text;
    KeyboardConfig config;
  } cases[] = {
      {"XKBLAYOUT=fr\n", {"", "fr", "", ""}},
      {"XKBLAYOUT='fr'\nXKBVARIANT='azerty'\n", {"", "fr", "azerty", ""}},
      {"  export XKBLAYOUT=\"us,ru\"  \r\n", {"", "us,ru", "", ""}},
      {"XKBLAYOUT=de # the office's\n", {"", "de", "", ""}},
      {"XKBOPTIONS=\"grp:alt_shift_toggle,ctrl:nocaps\"\n",
       {"", "", "", "grp:alt_shift_toggle,ctrl:nocaps"}},
      // A later assignment wins, as in the shell.
      {"XKBLAYOUT=de\nXKBLAYOUT=fr\n", {"", "fr", "", ""}},
      {"#XKBLAYOUT=de\n", {}},
      {"XKBLAYOUTS=de\nMYXKBLAYOUT=fr\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_keyboard_file(c.text), c.config);
  }
}

// What only a shell would make sense of is not taken as a layout's name.
TEST(KeyboardFile, ValuesThatAreNoNamesArePassedOver) {
  // The value is refused whole, not cut at the first odd character: "d e" must not come out as
  // "d", nor the unclosed quote as "de".
  for (const char* text :
       {"XKBLAYOUT=$(reboot)\n", "XKBLAYOUT=\"de\" ; rm -rf /\n", "XKBLAYOUT=../../../etc/passwd\n",
        "XKBLAYOUT=\"de\n", "XKBLAYOUT=d e\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_keyboard_file(text).layout, "");
  }
  // A refused value does not end the reading; the good assignment after it still counts.
  EXPECT_EQ(parse_keyboard_file("XKBLAYOUT=`id`\nXKBLAYOUT=de\n").layout, "de");
}

TEST(KeyboardFile, ReadFromItsPathOrNothing) {
  testsupport::TempDir folder;
  // The stream is a temporary, so the file is written out and closed by the end of this statement,
  // before it is read.
  std::ofstream(folder / "keyboard") << "XKBLAYOUT=\"fr\"\nXKBVARIANT=\"\"\n";
  EXPECT_EQ(console::read_keyboard_file((folder / "keyboard").string()).layout, "fr");
  // A missing file gives the same empty configuration as an empty text, not an error.
  EXPECT_EQ(console::read_keyboard_file((folder / "missing").string()), KeyboardConfig{});
}

}  // namespace
