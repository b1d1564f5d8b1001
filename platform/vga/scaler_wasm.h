// The scaler's vector way in WebAssembly: the 16 colours looked up by a byte shuffle
// (i8x16.swizzle), 16 colour numbers at a time. Built only where the compiler targets
// WebAssembly's 128-bit vectors (the web edition); elsewhere it draws nothing. Only the
// scaler includes this.
#pragma once

#include <cstdint>

#include "platform/vga/scaler.h"

namespace vga::wasm {

bool has_simd128();

// Draws the first colour numbers of one row of `colours` in whole blocks of 16 into `out`,
// at scale 1 (the web edition's; other scales draw nothing here); returns how many it
// drew, the rest of the row's `count` being the caller's.
int widen_simd128(const Scaler::ByteTables& tables, const std::uint8_t* colours, int count,
                  int scale, unsigned char* out);

}  // namespace vga::wasm
