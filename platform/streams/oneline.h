// Names and tokens as an error line may quote them: on one line, and without a byte that a
// terminal would take as a command.
#pragma once

#include <string>
#include <string_view>

namespace streams {

// The text with every control byte shown escaped: line feed, tab and carriage return as
// \n \t \r, the other C0 controls and DEL as \xHH; a C1 control (U+0080 to U+009F, in UTF-8
// two bytes), a character that reorders the line or breaks it (the bidirectional marks,
// embeddings, overrides and isolates; the line and paragraph separators U+2028 and
// U+2029) and every byte that is not part of well-formed UTF-8 as \xHH for each byte;
// the backslash as \\, so that an escape always reads back one way. Printable characters,
// UTF-8 ones included, stay as they are.
std::string oneline(std::string_view text);

// The same between single quotes, as an error line names what it complains of.
std::string quoted(std::string_view text);

}  // namespace streams
