/*
 * Reads the project's documents and extracts the keys, options and code they mention, from
 * Markdown and from roff manual pages. Both formats go the same way: a section is cut out as
 * lines, then searched for keys and their descriptions, giving one KeySection whatever the source.
 * Roff takes more steps, since there the font marks a key: a line becomes letters with fonts, the
 * letters become words, and words wholly in bold count as keys. Only the roff constructs handled
 * here are understood; other macro lines yield no text.
 */
#include "tests/docs/documents.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace docs {

namespace {

// Blank lines are kept as empty strings, but a newline at the very end adds no extra line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  // Text of blanks alone returns here, so the search from the end below always finds something.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The code spans of one line of Markdown; `rest` gets the line without them.
std::vector<std::string> codespans(const std::string& line, std::string* rest = nullptr) {
  std::vector<std::string> spans;
  std::string outside;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t open = line.find('`', at);
    // With no opening backtick, close is npos as well, so one test covers both a line without
    // spans and a span never closed. Either way the remainder counts as ordinary text.
    const std::size_t close = open == std::string::npos ? open : line.find('`', open + 1);
    if (close == std::string::npos) {
      outside += line.substr(at);
      break;
    }
    outside += line.substr(at, open - at);
    spans.push_back(line.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  if (rest) *rest = outside;
  return spans;
}

std::vector<std::string> tablecells(const std::string& row) {
  std::vector<std::string> cells;
  std::string inner = trim(row);
  // Drops the leading '|', which the caller must have checked for, and the closing one if present.
  // "| `R` | Reset |" gives the cells "`R`" and "Reset".
  inner = inner.substr(1, inner.size() - (inner.back() == '|' ? 2 : 1));
  std::istringstream in(inner);
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(trim(cell));
  return cells;
}

enum class Font { roman, bold, italic };

// One byte of printed text with its font; a character such as × takes two of them, both in the
// same font.
struct Letter {
  char c;
  Font font;
};

// The named characters the pages use, as the reader sees them.
std::string specialcharacter(const std::string& name) {
  if (name == "mu") return "\xC3\x97";  // ×
  if (name == "dq") return "\"";
  if (name == "em") return "\xE2\x80\x94";  // —
  if (name == "rs") return "\\";
  return "?";
}

// Text with inline escapes, starting in `font`.
void inlinetext(const std::string& text, Font font, std::vector<Letter>& out) {
  Font current = font;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is printed as it stands.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out.push_back({text[i], current});
      continue;
    }
    const char e = text[++i];
    if (e == 'f' && i + 1 < text.size()) {
      const char f = text[++i];
      // \fP, the previous font, is roman wherever these pages use it.
      current = f == 'B' ? Font::bold : f == 'I' ? Font::italic : Font::roman;
    } else if (e == '(' && i + 2 < text.size()) {
      for (char c : specialcharacter(text.substr(i + 1, 2))) out.push_back({c, current});
      // Leaves i on the second letter of the name; the loop's own step then moves past it.
      i += 2;
    } else if (e == '-') {
      out.push_back({'-', current});
    } else if (e == 'e') {
      out.push_back({'\\', current});
    } else if (e == '&') {
      // a zero-width break: prints nothing
    } else {
      // An escape not known here prints its character without the backslash.
      out.push_back({e, current});
    }
  }
}

// The arguments of a macro line: words, or double-quoted groups of words.
std::vector<std::string> macroarguments(const std::string& text) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    std::string argument;
    if (text[at] == '"') {
      const std::size_t close = text.find('"', at + 1);
      // Without a closing quote the argument runs to the end of the line.
      argument = text.substr(at + 1, close == std::string::npos ? close : close - at - 1);
      at = close == std::string::npos ? text.size() : close + 1;
    } else {
      // min turns npos, for the last word, into the end of the text.
      const std::size_t end = std::min(text.find(' ', at), text.size());
      argument = text.substr(at, end - at);
      at = end;
    }
    arguments.push_back(argument);
  }
  return arguments;
}

// Turns one source line into what it prints. Lines beginning with '.' or an apostrophe are macros;
// of these only the font macros print anything, so ".TP" or ".PP" gives an empty result.
std::vector<Letter> letters(const std::string& line) {
  std::vector<Letter> out;
  if (line.empty() || (line[0] != '.' && line[0] != '\'')) {
    inlinetext(line, Font::roman, out);
    return out;
  }
  const std::size_t space = line.find(' ');
  // The name lies between the leading dot and the first space: in ".BR x" the space is at 3, so 2
  // characters are taken. Without a space, npos takes the rest of the line.
  const std::string macro = line.substr(1, space == std::string::npos ? space : space - 1);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  auto fontof = [](char c) {
    return c == 'B' ? Font::bold : c == 'I' ? Font::italic : Font::roman;
  };
  if (macro == "B" || macro == "I") {
    const std::vector<std::string> arguments = macroarguments(rest);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      if (i) out.push_back({' ', Font::roman});
      inlinetext(arguments[i], fontof(macro[0]), out);
    }
  } else if (macro.size() == 2 && std::string("BIR").find(macro[0]) != std::string::npos &&
             std::string("BIR").find(macro[1]) != std::string::npos && macro[0] != macro[1]) {
    // Alternating fonts, the arguments printed without spaces between them.
    const std::vector<std::string> arguments = macroarguments(rest);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      // The fonts take turns by argument number. ".BR \-k ," prints "-k" in bold and "," in roman,
      // which join into the single word "-k,".
      inlinetext(arguments[i], fontof(macro[i % 2]), out);
    }
  }
  return out;
}

// A word is bold only if all its letters are, but italic if any letter is. So a bold key with a
// roman comma attached does not count as bold.
std::vector<Word> words(const std::vector<Letter>& text) {
  std::vector<Word> result;
  bool inword = false, allbold = true, anyitalic = false;
  std::string word;
  auto finish = [&] {
    // Tested so that several blanks in a row, or blanks at either end, make no empty words.
    if (inword) result.push_back({word, allbold, anyitalic});
    inword = false;
    word.clear();
    allbold = true;
    anyitalic = false;
  };
  for (const Letter& l : text) {
    if (l.c == ' ' || l.c == '\t') {
      finish();
      continue;
    }
    inword = true;
    word += l.c;
    allbold = allbold && l.font == Font::bold;
    anyitalic = anyitalic || l.font == Font::italic;
  }
  finish();
  return result;
}

std::string joined(const std::vector<Word>& printed) {
  std::string text;
  for (const Word& w : printed) text += (text.empty() ? "" : " ") + w.text;
  return text;
}

bool startsparagraph(const std::string& line) {
  for (const char* macro : {".TP", ".PP", ".LP", ".P", ".IP", ".SH", ".SS", ".TS", ".TE"}) {
    const std::string m = macro;
    // Compared as a whole name, so that ".PD" is not taken for ".P".
    if (line == m || line.starts_with(m + " ")) return true;
  }
  return false;
}

std::vector<std::string> boldwords(const std::vector<Word>& printed) {
  std::vector<std::string> result;
  for (const Word& w : printed) {
    if (w.bold) result.push_back(w.text);
  }
  return result;
}

}  // namespace

std::string readsource(const std::string& path) {
  // The path is relative to the source tree, whose place the build supplies, so the tests do not
  // depend on the folder they are run from.
  std::ifstream in(std::string(BRELLIX_SOURCE_DIR) + "/" + path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> markdownsection(const std::string& text, const std::string& heading) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : lines(text)) {
    const bool isheading = line.starts_with("#");
    // A heading of any level ends the section, a subheading included.
    if (isheading && inside) break;
    if (isheading) {
      const std::size_t hashes = line.find_first_not_of('#');
      // The title must match exactly, after the hashes and blanks are removed; a line of hashes
      // alone matches nothing.
      inside = hashes != std::string::npos && trim(line.substr(hashes)) == heading;
      continue;
    }
    if (inside) section.push_back(line);
  }
  return section;
}

KeySection markdownkeys(const std::vector<std::string>& section) {
  KeySection keys;
  for (const std::string& line : section) {
    for (const std::string& span : codespans(line)) keys.named.push_back(span);
    if (!trim(line).starts_with("|")) continue;
    const std::vector<std::string> cells = tablecells(line);
    // Looks at each cell with its right neighbour, so a row may hold several pairs: in "`R` |
    // Reset | `F` | Flip" both keys get their descriptions. The last cell has no neighbour and
    // cannot be a key.
    for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
      std::string rest;
      std::vector<std::string> spans = codespans(cells[i], &rest);
      // A key cell holds code spans and nothing else but blanks. This passes over header cells,
      // the dashes under them, and descriptions that merely mention a key.
      if (spans.empty() || !trim(rest).empty()) continue;
      keys.entries.push_back({spans, cells[i + 1]});
    }
  }
  return keys;
}

std::vector<std::string> markdowncode(const std::string& text) {
  std::vector<std::string> code;
  for (const std::string& line : lines(text)) {
    // An indented line is code as a whole, so its backticks are not looked at.
    if (line.starts_with("    ")) {
      code.push_back(trim(line));
    } else {
      for (const std::string& span : codespans(line)) code.push_back(span);
    }
  }
  return code;
}

std::vector<std::string> roffsection(const std::string& text, const std::string& name) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : lines(text)) {
    if (line.starts_with(".SH")) {
      if (inside) break;
      std::string title = trim(line.substr(3));
      // Titles of several words may be quoted; the quotes are not part of the name.
      if (title.size() >= 2 && title.front() == '"') title = title.substr(1, title.size() - 2);
      inside = title == name;
      continue;
    }
    if (inside) section.push_back(line);
  }
  return section;
}

std::vector<Word> roffwords(const std::string& line) {
  return words(letters(line));
}

std::string roffplain(const std::string& line) {
  return joined(roffwords(line));
}

KeySection roffkeys(const std::vector<std::string>& section) {
  KeySection keys;
  bool table = false, tableformat = false;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const std::string& line = section[i];
    if (line.starts_with(".TS")) {
      // Both are set, since a table opens with its format lines; tableformat then falls at the
      // line ending in '.', while table lasts until ".TE".
      table = tableformat = true;
      continue;
    }
    if (line.starts_with(".TE")) {
      table = false;
      continue;
    }
    if (table) {
      // Options (ending in ';') and column formats (the last one ending in '.') come first.
      if (tableformat) {
        tableformat = !line.ends_with(".");
        continue;
      }
      std::vector<std::vector<Word>> cells;
      std::istringstream in(line);
      // Rows are split at ';', and each cell is read as a line of its own, so font escapes in it
      // are honoured.
      for (std::string cell; std::getline(in, cell, ';');) cells.push_back(roffwords(cell));
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::vector<std::string> bold = boldwords(cells[c]);
        keys.named.insert(keys.named.end(), bold.begin(), bold.end());
        // Only a cell wholly in bold, with another to its right, is a key with a description. A
        // bold word within other text is still recorded as named.
        if (!bold.empty() && bold.size() == cells[c].size() && c + 1 < cells.size()) {
          keys.entries.push_back({bold, joined(cells[c + 1])});
        }
      }
      continue;
    }
    // Runs for tag and description lines too: the code below looks ahead without advancing i, so
    // the loop comes to those lines later and collects their bold words.
    const std::vector<std::string> bold = boldwords(roffwords(line));
    keys.named.insert(keys.named.end(), bold.begin(), bold.end());
    if (line != ".TP" || i + 1 >= section.size()) continue;
    const std::vector<std::string> tagkeys = boldwords(roffwords(section[i + 1]));
    if (tagkeys.empty()) continue;
    KeyEntry entry{tagkeys, ""};
    // The description begins after the tag line and runs to the next paragraph macro or the end of
    // the section.
    for (std::size_t j = i + 2; j < section.size() && !startsparagraph(section[j]); ++j) {
      const std::string text = roffplain(section[j]);
      // Macro lines that print nothing are left out, so they add no stray space.
      if (!text.empty()) entry.description += (entry.description.empty() ? "" : " ") + text;
    }
    keys.entries.push_back(entry);
  }
  return keys;
}

std::vector<std::vector<Word>> rofftags(const std::vector<std::string>& section) {
  std::vector<std::vector<Word>> tags;
  // Written as i + 1 < size because size is unsigned: size - 1 would wrap round for an empty
  // section.
  for (std::size_t i = 0; i + 1 < section.size(); ++i) {
    if (section[i] == ".TP") tags.push_back(roffwords(section[i + 1]));
  }
  return tags;
}

std::set<std::string> usageoptions(const std::string& usage) {
  std::set<std::string> options;
  std::istringstream in(usage);
  for (std::string line; std::getline(in, line);) {
    std::size_t at = line.find_first_not_of(' ');
    // Only indented lines that begin with a dash list options; a line starting in the first column
    // is passed over.
    if (at == 0 || at == std::string::npos || line[at] != '-') continue;
    // "-h, --help" or "--keys KEYS": the dashed words, each ended by a space or ", ".
    while (at < line.size() && line[at] == '-') {
      // In "-h, --help" the first word ends at 2, where ", " follows, so reading resumes at 4 with
      // "--help". In "--keys KEYS" a space alone follows, which ends the list before the
      // argument's name.
      const std::size_t end = std::min(line.find(' ', at), line.find(',', at));
      options.insert(line.substr(at, end - at));
      if (end == std::string::npos || line.compare(end, 2, ", ") != 0) break;
      at = end + 2;
    }
  }
  return options;
}

std::set<std::string> manualoptions(const std::string& page) {
  std::set<std::string> options;
  for (const std::vector<Word>& tag : rofftags(roffsection(page, "OPTIONS"))) {
    for (const Word& word : tag) {
      if (!word.text.starts_with("-")) continue;
      std::string text = word.text;
      // The comma between two forms of an option clings to the first, as in "-h,"; without it the
      // names compare equal to those from usageoptions.
      if (text.ends_with(",")) text.pop_back();
      options.insert(text);
    }
  }
  return options;
}

std::vector<std::string> splitcommand(const std::string& line) {
  // Splits at spaces and keeps double-quoted groups together, as for macro lines; single quotes
  // and backslashes have no special meaning.
  return macroarguments(line);
}

}  // namespace docs
