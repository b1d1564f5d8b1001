// The checksums a PNG file carries: Adler-32 at the end of its zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/headless/pngsimd.h"

namespace headless {

// The Adler-32 checksum of the `size` bytes at `data`.
std::uint32_t adler32(const std::uint8_t* data, std::size_t size);

// The same on a path of choice, which this processor must run.
std::uint32_t adler32(Simd simd, const std::uint8_t* data, std::size_t size);

}  // namespace headless
