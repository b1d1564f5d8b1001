/*
 * Turns one Shot into files named by its wait's number, and clears such files of an earlier run
 * out of the directory. Whatever write_screen puts in place has to match is_screen_file, or a
 * later run would leave it behind. The clearing goes by name alone, so it must come before the
 * first write_screen of a run.
 */
#include "platform/headless/screenfiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/headless/files.h"
#include "platform/headless/png.h"
#include "platform/streams/oneline.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"
#include "platform/vga/textpicture.h"

namespace headless {

// Sixteen bytes hold any 32-bit int with its sign and the ending zero, so nothing is cut off: 7
// gives "0007", 12345 gives "12345".
std::string screen_name(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d", number);
  return name;
}

bool is_screen_file(std::string_view name) {
  // The first dot counts: "0007.txt.old" has the kind ".txt.old" and is no screen file, and
  // "123.png" fails for its three digits.
  const std::size_t dot = name.find('.');
  if (dot == name.npos || dot < 4) return false;
  for (char c : name.substr(0, dot)) {
    if (c < '0' || c > '9') return false;
  }
  const std::string_view kind = name.substr(dot);
  return kind == ".png" || kind == ".txt" || kind == ".attr";
}

void remove_old_screens(const std::filesystem::path& directory) {
  // All of them found, and the directory seen to let them go, before the first goes.
  std::vector<std::filesystem::path> old;
  std::error_code error;
  // A failed step ends the loop as the end of the directory does, so the error is looked at after
  // it.
  for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!is_screen_file(entry->path().filename().string())) continue;
    std::error_code kind;
    // The link itself is asked about, not its target: a link with a screen's name is removed even
    // if it points to a directory.
    if (entry->symlink_status(kind).type() == std::filesystem::file_type::directory) continue;
    old.push_back(entry->path());
  }
  if (error) {
    throw WriteError("cannot read directory " + streams::oneline(directory.string()) + ": " +
                     error.message());
  }
  if (old.empty()) return;
  // Removing a name takes write and search permission on the directory, not on the file.
  if (access(directory.c_str(), W_OK | X_OK) != 0) {
    throw WriteError("cannot remove the screen files of an earlier run from " +
                     streams::oneline(directory.string()) + ": " + std::strerror(errno));
  }
  for (const std::filesystem::path& path : old) {
    // A file that has gone in the meantime is as good as removed.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      throw WriteError("cannot remove " + streams::oneline(path.string()) +
                       ", a screen file of an earlier run: " + std::strerror(errno));
    }
  }
}

std::string text_characters(const vga::TextMode& text) {
  std::string out;
  for (int row = 0; row < vga::textrows; ++row) {
    for (int column = 0; column < vga::textcolumns; ++column) {
      out += text::utf8(text::cp437[text.at(row, column).character]);
    }
    out += '\n';
  }
  return out;
}

std::string text_attributes(const vga::TextMode& text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (int row = 0; row < vga::textrows; ++row) {
    for (int column = 0; column < vga::textcolumns; ++column) {
      std::uint8_t attribute = text.at(row, column).attribute;
      // The high nibble goes first: 0x1F gives "1F".
      out += hex[attribute >> 4];
      out += hex[attribute & 15];
    }
    out += '\n';
  }
  return out;
}

void write_screen(const std::filesystem::path& directory, const Shot& shot) {
  std::filesystem::path base = directory / screen_name(shot.number);
  if (shot.graphics) {
    writepng(base.string() + ".png", vga::screenwidth, vga::screenheight,
             shot.screen.pixels.data());
    return;
  }
  // The text screen's three files are put in place together, or none of them.
  NewFile characters(base.string() + ".txt"), attributes(base.string() + ".attr"),
      png(base.string() + ".png");
  fill(characters, text_characters(shot.text));
  fill(attributes, text_attributes(shot.text));
  // The cursor is drawn as at time 0, so the same screen always gives the same picture.
  auto picture = std::make_unique<vga::TextPicture>();
  vga::rendertext(shot.text, 0, *picture);
  fillpng(png, vga::textpixelwidth, vga::textpixelheight, picture->data());
  place_together({&characters, &attributes, &png});
}

}  // namespace headless
