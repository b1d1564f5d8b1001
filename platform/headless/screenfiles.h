// The files of one screen in the output directory, named by its wait's number (NNNN):
// graphics NNNN.png; text mode NNNN.txt, NNNN.attr and NNNN.png.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/headless/shot.h"
#include "platform/vga/textmode.h"

namespace headless {

// The four-digit number the files of a wait are named by (more digits past 9999).
std::string screen_name(int number);

// Whether a file name is one a screen may be written under: four or more digits, then .png,
// .txt or .attr.
bool is_screen_file(std::string_view name);

// Removes the files of the screen-name pattern that an earlier run left in the directory, so
// that none can be taken for one of this run; nothing else (a directory of such a name
// neither). Throws WriteError when one can't be removed, before any is when the directory
// cannot be read or does not let them go.
void remove_old_screens(const std::filesystem::path& directory);

// The characters of the cells as UTF-8: 25 lines of 80 characters, each ended by "\n".
std::string text_characters(const vga::TextMode& text);
// The attribute bytes of the cells: 25 lines of 160 uppercase hexadecimal digits, each
// ended by "\n".
std::string text_attributes(const vga::TextMode& text);

// Writes the shot's files into the directory, all of them or none; throws WriteError when
// one can't be written.
void write_screen(const std::filesystem::path& directory, const Shot& shot);

}  // namespace headless
