// Reading the README (Markdown) and the manual pages (roff) the way a reader sees them:
// sections, the words in bold or in code, the keys each table row or tagged paragraph
// names and what it says they do, and the command lines they show.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace docs {

// A file of the source tree, by its path from the root.
std::string readsource(const std::string& path);

// Some keys and what the document says they do.
struct KeyEntry {
  std::vector<std::string> keys;
  std::string description;  // plain text
};

// What a section of a document says about keys: every key it names, and the entries that
// pair keys with a description.
struct KeySection {
  std::vector<std::string> named;
  std::vector<KeyEntry> entries;
};

// Markdown. A section runs from the heading with this text to the next heading. Keys are
// code spans; an entry is a table cell that holds only code spans, described by the cell
// after it.
std::vector<std::string> markdownsection(const std::string& text, const std::string& heading);
KeySection markdownkeys(const std::vector<std::string>& section);
// Every code span and every indented code line, in order.
std::vector<std::string> markdowncode(const std::string& text);

// roff with the man macros. A section runs from ".SH NAME" to the next ".SH".
std::vector<std::string> roffsection(const std::string& text, const std::string& name);

// A word as it is printed: `bold` when every letter is bold, `placeholder` when any is in
// italics (a value to fill in, as "N" in "BRELLIX_DISPLAY=N").
struct Word {
  std::string text;
  bool bold = false;
  bool placeholder = false;
  bool operator==(const Word&) const = default;
};
// The printed words of one line: text with font escapes, or a font macro (.B, .BR, ...).
// Other macro lines print nothing here.
std::vector<Word> roffwords(const std::string& line);
// The printed text of a line, words joined by single spaces.
std::string roffplain(const std::string& line);

// Keys are the words in bold; an entry is a tagged paragraph (.TP) whose tag has bold
// words, or a table row (.TS ... .TE, cells separated by ';') whose cells alternate
// between keys in bold and their description.
KeySection roffkeys(const std::vector<std::string>& section);
// The tags of the tagged paragraphs, as printed words.
std::vector<std::vector<Word>> rofftags(const std::vector<std::string>& section);

// The options a usage text lists: on each line that starts with spaces and a dash, the
// dashed words before the description ("-h, --help   print this" lists -h and --help).
std::set<std::string> usageoptions(const std::string& usage);
// The options a manual page's OPTIONS section describes: the dashed words of its tags.
std::set<std::string> manualoptions(const std::string& page);

// Splits a command line into its arguments; double quotes group words.
std::vector<std::string> splitcommand(const std::string& line);

}  // namespace docs
