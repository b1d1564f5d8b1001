#include "platform/headless/screenfiles.h"

#include <cstdio>
#include <memory>

#include "platform/headless/files.h"
#include "platform/headless/png.h"
#include "platform/vga/cp437.h"
#include "platform/vga/utf8.h"
#include "platform/vga/text.h"

namespace headless {

std::string screenname(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d", number);
  return name;
}

std::string textcharacters(const vga::TextScreen& text) {
  std::string out;
  for (int row = 0; row < vga::textrows; ++row) {
    for (int column = 0; column < vga::textcolumns; ++column) {
      out += vga::utf8(vga::cp437[text.at(row, column).character]);
    }
    out += '\n';
  }
  return out;
}

std::string textattributes(const vga::TextScreen& text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (int row = 0; row < vga::textrows; ++row) {
    for (int column = 0; column < vga::textcolumns; ++column) {
      std::uint8_t attribute = text.at(row, column).attribute;
      out += hex[attribute >> 4];
      out += hex[attribute & 15];
    }
    out += '\n';
  }
  return out;
}

void writescreen(const std::filesystem::path& directory, const Shot& shot) {
  std::filesystem::path base = directory / screenname(shot.number);
  if (shot.graphics) {
    writepng(base.string() + ".png", vga::screenwidth, vga::screenheight,
             shot.screen.pixels.data());
    return;
  }
  writefile(base.string() + ".txt", textcharacters(shot.text));
  writefile(base.string() + ".attr", textattributes(shot.text));
  // The cursor is drawn as at time 0, so the same screen always gives the same picture.
  auto picture = std::make_unique<vga::TextPicture>();
  vga::rendertext(shot.text, 0, *picture);
  writepng(base.string() + ".png", vga::textpixelwidth, vga::textpixelheight, picture->data());
}

}  // namespace headless
