// The scaler's vector ways on x86-64: the 16 colours looked up by a byte shuffle (pshufb),
// 16 or 32 colour numbers at a time. Only the scaler includes this.
#pragma once

#include <cstdint>

#include "platform/vga/scaler.h"

namespace vga::x86 {

// The largest scale the vector ways draw; larger ones are drawn the plain way.
constexpr int largest_scale = 16;

bool has_ssse3();
bool has_avx2();

// Draws the first colour numbers of one row of `colours` in whole blocks (16 of them for
// SSSE3, 32 for AVX2), each widened into `scale` x `scale` pixels, into all `scale` rows of
// `out` (`pitchbytes` apart); returns how many colour numbers it drew, the rest of the
// row's `count` being the caller's. `scale` is 1 to largest_scale. With `streamed`, rows
// that start on a whole vector are written by non-temporal stores.
int widen_ssse3(const Scaler::ByteTables& tables, const std::uint8_t* colours, int count, int scale,
                unsigned char* out, int pitchbytes, bool streamed);
int widen_avx2(const Scaler::ByteTables& tables, const std::uint8_t* colours, int count, int scale,
               unsigned char* out, int pitchbytes, bool streamed);

// Orders the streamed stores before every later store (such as the request that tells an
// X server to read them).
void streamed_stores_done();

}  // namespace vga::x86
