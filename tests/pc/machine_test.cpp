// The BIOS keyboard service's registers, the DOS heap's promise of a null pointer, and the
// machine's refusal of calls made outside a run.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless/backend.h"
#include "platform/keyboard.h"
#include "platform/keys/names.h"
#include "platform/keys/scancodes.h"
#include "platform/system.h"

// Under AddressSanitizer a size no host can give is a null pointer too, as without it.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}

namespace {

struct Registers {
  int returned = 0;
  unsigned char al = 0, ah = 0;
};
std::vector<Registers> seen;

// Interrupt 16h with the registers given, and what came back.
Registers call(union REGS& in, union REGS& out) {
  Registers r;
  r.returned = int86(0x16, &in, &out);
  r.al = out.h.al;
  r.ah = out.h.ah;
  return r;
}

// Function 00h asked for through the byte view and through the word view.
void keyboard() {
  union REGS in {
  }, out{};
  in.h.ah = 0x00;
  seen.push_back(call(in, out));
  union REGS word {};
  word.x.ax = 0x0000;
  seen.push_back(call(word, word));
}

TEST(BiosKeyboard, TheKeystrokeIsInAxWhicheverViewTheCallerUses) {
  seen.clear();
  const keys::Keystroke r = *keys::named("r"), up = *keys::named("Up");
  headless::Backend backend({.keys = {r, up}});
  headless::run(backend, keyboard);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].returned, keys::scan::r << 8 | 'r');
  EXPECT_EQ(seen[0].al, 'r');
  EXPECT_EQ(seen[0].ah, keys::scan::r);
  EXPECT_EQ(seen[1].returned, keys::scan::up << 8);
  EXPECT_EQ(seen[1].al, 0);
  EXPECT_EQ(seen[1].ah, keys::scan::up);
}

std::vector<bool> nulls;

void hugeblocks() {
  for (std::size_t size : {std::numeric_limits<std::size_t>::max(),
                           std::numeric_limits<std::size_t>::max() / 2, std::size_t{100}}) {
    nulls.push_back(dos::malloc(size) == nullptr);
  }
}

TEST(DosHeap, ABlockTooBigForTheHostIsANullPointer) {
  nulls.clear();
  headless::Backend backend({});
  std::vector<std::string> trace;
  backend.ontrace = [&](std::string_view line) { trace.emplace_back(line); };
  EXPECT_NO_THROW(headless::run(backend, hugeblocks));
  EXPECT_EQ(nulls, (std::vector<bool>{true, true, false}));
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_TRUE(trace[0].ends_with(" -> null")) << trace[0];
  EXPECT_EQ(trace[2], "malloc 100 -> buf1");  // the failed ones take no number
}

// A run inside a run: the inner one exits with its own status, and the outer one carries
// on with its own machine, whose colour the inner run did not touch.
int inner_status = -1;
void inner() {
  setcolor(2);
  dos::exit(3);
}
void outer() {
  setcolor(5);
  headless::Backend backend({});
  inner_status = headless::run(backend, inner).status;
  setcolor(6);
}

TEST(Machine, ARunInsideARunGivesTheMachineBackWhenItEnds) {
  headless::Backend backend({});
  std::vector<std::string> trace;
  backend.ontrace = [&](std::string_view line) { trace.emplace_back(line); };
  EXPECT_NO_THROW(headless::run(backend, outer));
  EXPECT_EQ(inner_status, 3);
  EXPECT_EQ(trace, (std::vector<std::string>{"setcolor 5", "setcolor 6"}));
  EXPECT_THROW(setcolor(4), std::logic_error);  // and none is left once both have ended
}

TEST(Machine, APlatformCallOutsideARunIsRefusedInEveryBuild) {
  EXPECT_THROW(setcolor(4), std::logic_error);
  EXPECT_THROW(dos::malloc(10), std::logic_error);
  union REGS regs {};
  EXPECT_THROW(int86(0x16, &regs, &regs), std::logic_error);
}

}  // namespace
