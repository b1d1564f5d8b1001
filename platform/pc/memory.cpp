#include "platform/pc/memory.h"

#include <cstdint>
#include <cstring>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define BRELLIX_HUGE_PAGES 1
#endif

namespace pc {

namespace {

constexpr std::size_t hugepage = std::size_t{2} << 20;  // x86-64's and arm64's usual size

}  // namespace

Memory::Memory() {
#ifdef BRELLIX_HUGE_PAGES
  // Twice the size, then trimmed to the aligned huge page inside it, which the kernel is
  // asked to back with one page; where it will not, the block is ordinary memory.
  void* mapped =
      mmap(nullptr, 2 * hugepage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return;
  auto* start = static_cast<unsigned char*>(mapped);
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  const std::size_t head = (hugepage - address % hugepage) % hugepage;
  if (head > 0) munmap(start, head);
  munmap(start + head + hugepage, hugepage - head);
  block_ = start + head;
  madvise(block_, hugepage, MADV_HUGEPAGE);
#endif
}

Memory::~Memory() {
#ifdef BRELLIX_HUGE_PAGES
  if (block_ != nullptr) munmap(block_, hugepage);
#endif
}

void* Memory::take(std::size_t size) {
  constexpr std::size_t alignment = alignof(std::max_align_t);
  if (block_ == nullptr) return nullptr;
  const std::size_t start = (used_ + alignment - 1) / alignment * alignment;
  if (size > hugepage || start > hugepage - size) return nullptr;
  used_ = start + size;
  std::memset(block_ + start, 0, size);
  return block_ + start;
}

}  // namespace pc
