// The memory of one run: a block that holds the machine, its screen and the blocks the
// program allocates, in one huge page where the system gives one. A frame drawn after a wait
// for a key (every frame a person sees) finds its pages' translations gone from the TLB; in
// small pages the screen alone needs 75 of them, in a huge page one (bench/coldframe: the
// screen written once after a 100 ms sleep took 18 us in small pages and 9 us in a huge one,
// 3 us either way when warm).
#pragma once

#include <cstddef>

namespace pc {

class Memory {
 public:
  Memory();
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // `size` zeroed bytes at an address aligned for any object, or null when the block has
  // no room left (or there is no block): then the caller takes ordinary memory.
  void* take(std::size_t size);

 private:
  unsigned char* block_ = nullptr;
  std::size_t used_ = 0;
};

}  // namespace pc
