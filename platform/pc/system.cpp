// Standard output, the heap and process exit.
#include "platform/system.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/pc/machine.h"
#include "platform/pc/trace.h"

using pc::current;
using pc::Machine;

namespace dos {

int printf(const char* format, ...) {
  Machine& machine = current();
  va_list measure;
  va_start(measure, format);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return length;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  va_list args;
  va_start(args, format);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.pop_back();
  machine.traceop([&] { return "printf " + pc::quoted(text); });
  machine.backend.output(text);
  return length;
}

void* malloc(std::size_t size) {
  Machine& machine = current();
  void* block = nullptr;
  if (machine.probe == nullptr || !machine.probe->allocationfails(size)) {
    // Zeroed, so that a run never depends on what memory held before; a size the host
    // cannot give is a null pointer, as malloc promises, not an exception.
    const std::size_t bytes = size == 0 ? 1 : size;
    block = machine.memory != nullptr ? machine.memory->take(bytes) : nullptr;
    if (block == nullptr) {
      std::unique_ptr<unsigned char[]> fresh(new (std::nothrow) unsigned char[bytes]());
      if (fresh) {
        block = fresh.get();
        machine.heap.push_back(std::move(fresh));
      }
    }
    if (block != nullptr) machine.blocks.push_back(block);
  }
  machine.traceop(
      [&] { return "malloc " + std::to_string(size) + " -> " + machine.buffer_name(block); });
  return block;
}

void exit(int status) {
  Machine& machine = current();
  machine.traceop([&] { return "exit " + std::to_string(status); });
  pc::exit_run(status);
}

}  // namespace dos
