/*
 * Turns colour numbers into 32-bit pixels 16 at a time with WebAssembly's 128-bit vectors: one
 * table lookup for each byte of the pixel, then two rounds of interleaving. The returned count
 * tells the caller where to carry on, so the 0 given for another scale, or by a build without
 * these vectors, leaves it the whole row.
 */
#include "platform/vga/scaler_wasm.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace vga::wasm {

#if defined(__wasm_simd128__)

bool has_simd128() {
  return true;
}

int widen_simd128(const Scaler::ByteTables& tables, const std::uint8_t* colours, int count,
                  int scale, unsigned char* out) {
  if (scale != 1) return 0;
  const v128_t byte0 = wasm_v128_load(tables.bytes[0]);
  const v128_t byte1 = wasm_v128_load(tables.bytes[1]);
  const v128_t byte2 = wasm_v128_load(tables.bytes[2]);
  const v128_t byte3 = wasm_v128_load(tables.bytes[3]);
  // Swizzle gives 0 for an index of 16 or more, so without this mask 0x13 would come out as four
  // zero bytes instead of colour 3.
  const v128_t low_bits = wasm_i8x16_splat(15);
  int x = 0;
  // A block that would pass `count` is not begun: of 40 colour numbers 32 are drawn, and the last
  // 8 are left over.
  for (; x + 16 <= count; x += 16, out += 64) {
    const v128_t numbers = wasm_v128_and(wasm_v128_load(colours + x), low_bits);
    const v128_t b0 = wasm_i8x16_swizzle(byte0, numbers);
    const v128_t b1 = wasm_i8x16_swizzle(byte1, numbers);
    const v128_t b2 = wasm_i8x16_swizzle(byte2, numbers);
    const v128_t b3 = wasm_i8x16_swizzle(byte3, numbers);
    // The four bytes of each pixel side by side: first pairs of bytes, then whole pixels.
    const v128_t low01 =
        wasm_i8x16_shuffle(b0, b1, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const v128_t high01 =
        wasm_i8x16_shuffle(b0, b1, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    const v128_t low23 =
        wasm_i8x16_shuffle(b2, b3, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const v128_t high23 =
        wasm_i8x16_shuffle(b2, b3, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    wasm_v128_store(out, wasm_i16x8_shuffle(low01, low23, 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(out + 16, wasm_i16x8_shuffle(low01, low23, 4, 12, 5, 13, 6, 14, 7, 15));
    wasm_v128_store(out + 32, wasm_i16x8_shuffle(high01, high23, 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(out + 48, wasm_i16x8_shuffle(high01, high23, 4, 12, 5, 13, 6, 14, 7, 15));
  }
  return x;
}

#else

bool has_simd128() {
  return false;
}

int widen_simd128(const Scaler::ByteTables&, const std::uint8_t*, int, int, unsigned char*) {
  return 0;
}

#endif

}  // namespace vga::wasm
