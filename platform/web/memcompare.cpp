// memcmp for the WebAssembly build. The C library's compares a byte at a time, and the
// program compares whole screens with it (the change finder, the pattern's state read back
// from the picture): 300,000 bytes a key, most of a move's time in the browser. This one
// compares eight bytes at a time and looks at single bytes only where two words differ.
// The linker takes a definition in the program before the library's.
#include <cstddef>
#include <cstdint>

namespace {

std::uint64_t word_at(const unsigned char* p) {
  std::uint64_t w;
  __builtin_memcpy(&w, p, sizeof w);
  return w;
}

int bytes_differ(const unsigned char* a, const unsigned char* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return a[i] - b[i];
  }
  return 0;
}

}  // namespace

extern "C" int memcmp(const void* left, const void* right, std::size_t count) {
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  constexpr std::size_t step = sizeof(std::uint64_t);
  std::size_t i = 0;
  for (; i + step <= count; i += step) {
    if (word_at(a + i) != word_at(b + i)) return bytes_differ(a + i, b + i, step);
  }
  return bytes_differ(a + i, b + i, count - i);
}
