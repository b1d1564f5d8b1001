// A child for the tests of ownmemory: `memorychild KB [FILE]` writes KB kilobytes of
// memory of its own and gives them back, then reads every page of FILE through a map of
// it, and exits with status 3.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::size_t bytes = std::stoul(argv[1]) * 1024;
  if (bytes > 0) {
    void* own = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (own == MAP_FAILED) return 1;
    for (std::size_t at = 0; at < bytes; at += 4096) static_cast<volatile char*>(own)[at] = 1;
    munmap(own, bytes);
  }
  if (argc > 2) {
    const int fd = open(argv[2], O_RDONLY);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) return 1;
    const auto size = static_cast<std::size_t>(status.st_size);
    void* file = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (file == MAP_FAILED) return 1;
    for (std::size_t at = 0; at < size; at += 4096) {
      static_cast<void>(static_cast<const volatile char*>(file)[at]);
    }
  }
  return 3;
}
