// The wider instructions that the PNG's loops may use beyond what every x86-64 has (SSE2).
// The program is built for any x86-64, so the wider ones are chosen while it runs, by what
// its processor reports; every path makes the same bytes.
#pragma once

#include <vector>

namespace headless {

enum class Simd { plain, sse2, avx2 };

// The widest path this processor runs (plain where the build is not for x86-64), asked once.
Simd widest_simd();

// Every path this processor runs, the plain one first: for holding them side by side.
std::vector<Simd> runnable_simd();

const char* simd_name(Simd simd);

}  // namespace headless
