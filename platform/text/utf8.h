// UTF-8, both ways: the text files of the text screen are written in it, and the text that
// keyboard layouts type arrives in it.
#pragma once

#include <string>
#include <string_view>

namespace text {

// A character as UTF-8 bytes.
std::string utf8(char32_t c);

// The next character of UTF-8 text, taken off the front of `text`; a malformed byte reads
// as itself. Nothing left gives 0.
char32_t nextcodepoint(std::string_view& text);

}  // namespace text
