// How the documents are read: which printed words are in bold, which are placeholders,
// and which keys a table row or a tagged paragraph describes.
#include "tests/docs/documents.h"

#include <gtest/gtest.h>

namespace docs {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Word;
// a failed comparison then shows the text and its flags.
void PrintTo(const Word& w, std::ostream* os) {
  *os << '"' << w.text << '"' << (w.bold ? " bold" : "") << (w.placeholder ? " placeholder" : "");
}
}  // namespace docs

namespace {

struct PrintedCase {
  const char* line;
  std::vector<docs::Word> words;
};

TEST(RoffWords, FontsAndEscapesAsPrinted) {
  // The arguments of .BR and .BI join without a space, so one printed word can mix fonts: "Esc" in
  // bold and "." in roman give "Esc.", which is not bold, and a bold name with an italic N is a
  // placeholder only.
  const std::vector<PrintedCase> cases{
      {R"(.BR + " or " KP+)", {{"+", true, false}, {"or", false, false}, {"KP+", true, false}}},
      {R"(.B KP+ KP\- KPEnter)",
       {{"KP+", true, false}, {"KP-", true, false}, {"KPEnter", true, false}}},
      {R"(.BI BRELLIX_DISPLAY= N)", {{"BRELLIX_DISPLAY=N", false, true}}},
      {R"(.BR Esc .)", {{"Esc.", false, false}}},
      {R"(\fBb\fR;blue)", {{"b;blue", false, false}}},
      {R"(with \fBF\fP or \fBf\fR, 640 \(mu 480)",
       {{"with", false, false},
        {"F", true, false},
        {"or", false, false},
        {"f,", false, false},
        {"640", false, false},
        {"\xC3\x97", false, false},
        {"480", false, false}}},
      {R"(.TP)", {}},
  };
  for (const PrintedCase& c : cases) EXPECT_EQ(docs::roffwords(c.line), c.words) << c.line;
}

TEST(RoffKeys, TaggedParagraphsAndTableRows) {
  const docs::KeySection keys = docs::roffkeys({
      "Lower-case letters, such as \\fBb\\fR or \\fBg\\fR.",
      ".TS",
      "tab(;);",
      "l l l l.",
      "\\fBb\\fR;blue;\\fBB\\fR;light blue",
      ".TE",
      ".TP",
      ".BR \\- \" or \" KP\\-",
      "Coarser grid:",
      "doubles the spacing.",
      ".TP",
      "Convergence",
      "Not a key.",
      ".PP",
      "Other keys are ignored.",
  });
  // Order and repeats are kept: "b" comes once from the sentence and once from the table. "g" is
  // absent because its full stop is roman, so the printed word "g." is not wholly bold.
  EXPECT_EQ(keys.named, (std::vector<std::string>{"b", "b", "B", "-", "KP-"}));
  // The entries are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(keys.entries.size(), 3u);
  EXPECT_EQ(keys.entries[0].keys, std::vector<std::string>{"b"});
  EXPECT_EQ(keys.entries[0].description, "blue");
  EXPECT_EQ(keys.entries[1].description, "light blue");
  EXPECT_EQ(keys.entries[2].keys, (std::vector<std::string>{"-", "KP-"}));
  // The lines after the tag are joined by a space, up to .PP. "Convergence" has no bold word, so
  // its paragraph makes no entry.
  EXPECT_EQ(keys.entries[2].description, "Coarser grid: doubles the spacing.");
}

TEST(MarkdownKeys, CellsOfOnlyCodeAreKeysDescribedByTheNextCell) {
  const docs::KeySection keys = docs::markdownkeys({
      "Keys such as `KP8`.",
      "| key | what it does |",
      "|---|---|",
      "| `+` `KP+` | finer grid |",
      "| `b` | blue | `B` | light blue |",
      "| see `F` | not a key cell |",
  });
  // "F" is named but makes no entry, since its cell also holds plain text.
  EXPECT_EQ(keys.named, (std::vector<std::string>{"KP8", "+", "KP+", "b", "B", "F"}));
  ASSERT_EQ(keys.entries.size(), 3u);
  EXPECT_EQ(keys.entries[0].keys, (std::vector<std::string>{"+", "KP+"}));
  EXPECT_EQ(keys.entries[0].description, "finer grid");
  EXPECT_EQ(keys.entries[2].keys, std::vector<std::string>{"B"});
  EXPECT_EQ(keys.entries[2].description, "light blue");
}

}  // namespace
