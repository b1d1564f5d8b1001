// Error lines quote names and tokens on one line, with every control byte escaped and
// everything printable left alone.
#include "platform/streams/oneline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OneLine, ControlBytesAreEscapedAndPrintableTextIsKept) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"plain name-1.txt", "plain name-1.txt"},
      {"two\nlines", "two\\nlines"},
      {"a\tb\rc", "a\\tb\\rc"},
      {"red\x1b[31m", "red\\x1b[31m"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\\\slash"},
      // UTF-8 stays, C1 controls in UTF-8 do not: U+0085 (NEL), U+009B (CSI), U+009F.
      {"Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x99\x82",
       "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x99\x82"},
      {"\xc2\x85\xc2\x9b\xc2\x9f\xc2\xa0", "\\xc2\\x85\\xc2\\x9b\\xc2\\x9f\xc2\xa0"},
      // Characters that reorder or break the line: the right-to-left override that would show
      // "gnp.exe" as "exe.png", the isolates, the marks, the line and paragraph separators.
      // Their neighbours (U+2027, U+202F) stay.
      {"a\xe2\x80\xae"
       "gnp.exe",
       "a\\xe2\\x80\\xaegnp.exe"},
      {"\xe2\x81\xa6x\xe2\x81\xa9 \xe2\x81\xa8", "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9 \\xe2\\x81\\xa8"},
      {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xd8\\x9c"},
      {"one\xe2\x80\xa8two\xe2\x80\xa9", "one\\xe2\\x80\\xa8two\\xe2\\x80\\xa9"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad",
       "\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad"},
      {"\xe2\x80\xa7\xe2\x80\xaf", "\xe2\x80\xa7\xe2\x80\xaf"},
      // Bytes that are not well-formed UTF-8, a raw C1 byte among them.
      {"raw\x9b"
       "2J",
       "raw\\x9b2J"},
      {"\xc3", "\\xc3"},                             // cut short at the end
      {"\xc3(", "\\xc3("},                           // a lead byte without its continuation
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xff", "\\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(streams::oneline(c.text), c.shown);
  }
}

TEST(OneLine, NothingOfTheResultIsAControlByte) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  for (const std::string& text : {every, "\xc2" + every}) {
    const std::string shown = streams::oneline(text);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto byte = static_cast<unsigned char>(shown[i]);
      EXPECT_FALSE(byte < 0x20 || byte == 0x7f) << "byte " << int(byte) << " at " << i;
      if (byte == 0xc2 && i + 1 < shown.size()) {
        EXPECT_GE(static_cast<unsigned char>(shown[i + 1]), 0xa0) << "a C1 control at " << i;
      }
    }
  }
}

}  // namespace
