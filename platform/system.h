// Standard output, the heap and process exit of the emulated PC. They live in their own
// namespace so that they never mix with the host's C library.
#pragma once

#include <cstddef>

namespace dos {

[[gnu::format(printf, 1, 2)]] int printf(const char* format, ...);
// A block that lives until the process ends, or a null pointer.
void* malloc(std::size_t size);
[[noreturn]] void exit(int status);

}  // namespace dos
