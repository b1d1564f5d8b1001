#include "platform/web/page.h"

#include <emscripten.h>

#include <array>

#include "platform/vga/screen.h"

// The page's script keeps the keys in a queue of its own (page.js). take copies the first
// one out, its code and key as UTF-8 into the buffers and its states as the bits of the
// result (see fromflags), or answers -1 when there is none; wait resolves when there is one
// (1) or the time ran out (0).
EM_JS(int, brellixpage_take, (char* code, int codesize, char* key, int keysize), {
  const event = Module.page.take();
  if (!event) return -1;
  stringToUTF8(event.code, code, codesize);
  stringToUTF8(event.key, key, keysize);
  return event.flags;
});
EM_ASYNC_JS(int, brellixpage_wait, (int timeout), { return await Module.page.next(timeout); });
EM_ASYNC_JS(void, brellixpage_yield, (), { await Module.page.yield(); });
EM_JS(void, brellixpage_present, (const std::uint8_t* rgba, int size, const int* areas, int count),
      {
        Module.page.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, size),
                            HEAP32.subarray(areas >> 2, (areas >> 2) + 4 * count));
      });
EM_JS(void, brellixpage_output, (const char* text, int length),
      { Module.page.output(UTF8ToString(text, length)); });
EM_JS(void, brellixpage_tookkey, (), { Module.page.tookkey(); });
EM_JS(void, brellixpage_shown, (int graphics, int colour, int spacing),
      { Module.page.shown(graphics ? true : false, colour, spacing); });
EM_JS(int, brellixpage_steadycursor, (), { return Module.page.steadycursor() ? 1 : 0; });

namespace web::page {

namespace {

// Room for any KeyboardEvent.code and for a .key of one character or a key name.
constexpr int fieldsize = 64;

struct Fields {
  std::array<char, fieldsize> code{}, key{};
};

std::optional<DomKey> fromflags(int flags, const Fields& fields) {
  if (flags < 0) return std::nullopt;
  return DomKey{
      .code = fields.code.data(),
      .key = fields.key.data(),
      .shift = (flags & 1) != 0,
      .ctrl = (flags & 2) != 0,
      .alt = (flags & 4) != 0,
      .altgraph = (flags & 8) != 0,
      .capslock = (flags & 16) != 0,
      .numlock = (flags & 32) != 0,
  };
}

}  // namespace

void present(const std::uint8_t* rgba, const std::vector<vga::Area>& areas) {
  // x, y, width and height of each, as the page's script reads them.
  std::vector<int> corners;
  corners.reserve(4 * areas.size());
  for (const vga::Area& a : areas) corners.insert(corners.end(), {a.x, a.y, a.width, a.height});
  brellixpage_present(rgba, vga::screenwidth * vga::screenheight * 4, corners.data(),
                      static_cast<int>(areas.size()));
}

void yield() {
  brellixpage_yield();
}

std::optional<DomKey> takekey() {
  Fields fields;
  const int flags = brellixpage_take(fields.code.data(), fieldsize, fields.key.data(), fieldsize);
  return fromflags(flags, fields);
}

std::optional<DomKey> waitkey(int timeoutmillis) {
  if (brellixpage_wait(timeoutmillis) == 0) return std::nullopt;
  return takekey();
}

std::uint32_t millis() {
  return static_cast<std::uint32_t>(emscripten_get_now());
}

void output(std::string_view text) {
  brellixpage_output(text.data(), static_cast<int>(text.size()));
}

void tookkey() {
  brellixpage_tookkey();
}

void shown(bool graphics, int colour, int spacing) {
  brellixpage_shown(graphics ? 1 : 0, colour, spacing);
}

bool steadycursor() {
  return brellixpage_steadycursor() != 0;
}

}  // namespace web::page
