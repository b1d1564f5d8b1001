// The memory of the runs: a block that holds the machine, its screen and the blocks the
// program allocates, in one huge page where the system gives one. One block serves every
// run of the process in turn (runs never overlap), so a run does not pay for a fresh huge
// page: a program run many times in one process, as the fuzzer does, would. A frame drawn after a
// wait for a key (every frame a person sees) finds its pages' translations gone from the TLB; in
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

  // Gives back everything taken: the next run starts at the front again.
  void clear() { used_ = 0; }

 private:
  unsigned char* block_ = nullptr;
  std::size_t used_ = 0;
};

}  // namespace pc
