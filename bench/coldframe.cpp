// Where the frame after a wait loses its time. Inside one run of the program on the
// headless back-end (at its first wait, as brellix_bench does), the worst frame is timed
// alone after each of several preparations, each taking away one kind of state that a warm
// frame finds ready:
//   warm              right after another frame
//   sleep             a 100 ms sleep, as a person's pause between keys
//   sleep+spin        the same sleep, then 2 ms of spinning (the processor's clock back up,
//                     the virtual processor running again)
//   sleep+data        the same sleep, then the frame's data read (screen and snapshots)
//   sleep+pages       the same sleep, then one byte read in each page of that data (its
//                     pages back in the TLB, hardly any of its data in the caches)
//   sleep+frame       the same sleep, then an untimed frame first (everything back)
//   evict-data        no sleep: 64 MiB written elsewhere, so the frame's data comes from
//                     memory (which also empties the data TLB)
//   evict-tlb         no sleep: one byte read in each of 8192 pages at a page's stride, so
//                     the TLB loses the frame's pages while nearly all its data stays cached
//   sleep-1ms         a 1 ms sleep, and a 10 ms one: whether the cost grows with the length
//   sleep-10ms        of the wait (other work filling the caches) or comes with any wait
//                     (the way into the kernel and out again, the switch to another task)
//   sleep-pinned      the 100 ms sleep with our thread held to the processor it ran on, so
//                     that it cannot wake on another one with other caches
//   sleep-shared      the sleep while a thread of ours spins on the same processor, so the
//                     processor never idles though our thread leaves it
//   flush-data        no sleep: the frame's data (screen, snapshots, the raster's record)
//                     flushed out of every cache with clflush, nothing else touched
//   flush-code        no sleep: the program's code flushed out of every cache the same way
//   flush-both        both
// The trials are interleaved in random order (the seed is printed), and each line gives the
// median, the quartiles and each median's ratio to the warm one, and the medians of its two
// parts: the pattern (its clear, grid and circles) and the overlays. The first lines say
// whether the screen, a snapshot and the code lie in huge pages.
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "control/brellix.h"
#include "draw/drawoverlays.h"
#include "draw/overlays.h"
#include "draw/pattern.h"
#include "platform/headless/backend.h"
#include "platform/pc/machine.h"
#include "platform/pc/run.h"

namespace {

using clock = std::chrono::steady_clock;
constexpr int grey = 7;
constexpr auto pause = std::chrono::milliseconds(100);

// Keeps the compiler from dropping reads whose result is not used.
volatile std::uint8_t sink;

void touch(const void* p, std::size_t bytes, std::size_t stride) {
  const auto* b = static_cast<const volatile std::uint8_t*>(p);
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < bytes; i += stride) sum = static_cast<std::uint8_t>(sum + b[i]);
  sink = sum;
}

void sleeping() {
  std::this_thread::sleep_for(pause);
}

void spin(std::chrono::microseconds length) {
  const clock::time_point end = clock::now() + length;
  while (clock::now() < end) {
  }
}

std::vector<std::uint8_t>& elsewhere() {
  static std::vector<std::uint8_t> block(std::size_t{64} << 20, 1);
  return block;
}

struct Times {
  double pattern, overlays;
  double total() const { return pattern + overlays; }
};

Times frame() {
  const clock::time_point start = clock::now();
  drawpattern(grey, 1);
  const clock::time_point middle = clock::now();
  drawoverlays(grey, false);
  (void)pc::current().raster.screen();  // nothing left held back
  const clock::time_point end = clock::now();
  return {std::chrono::duration<double, std::micro>(middle - start).count(),
          std::chrono::duration<double, std::micro>(end - middle).count()};
}

void readdata() {
  const vga::Screen& screen = pc::current().screen;
  touch(screen.pixels.data(), screen.pixels.size(), 64);
  touch(overlays.barbg, barwidth * barheight + 4, 64);
  touch(overlays.barimg, barwidth * barheight + 4, 64);
  touch(overlays.textbg, textwidth * textheight + 4, 64);
  touch(overlays.textimg, textwidth * textheight + 4, 64);
}

// One byte of each page the frame writes: the TLB holds their pages again (and the page
// tables' own lines are cached), while hardly any of their data comes back.
void readpages() {
  constexpr std::size_t page = 4096;
  const vga::Screen& screen = pc::current().screen;
  touch(screen.pixels.data(), screen.pixels.size(), page);
  touch(overlays.barbg, barwidth * barheight + 4, page);
  touch(overlays.barimg, barwidth * barheight + 4, page);
  touch(overlays.textbg, textwidth * textheight + 4, page);
  touch(overlays.textimg, textwidth * textheight + 4, page);
}

void evictdata() {
  std::vector<std::uint8_t>& block = elsewhere();
  static std::uint8_t value = 0;
  std::memset(block.data(), ++value, block.size());
  touch(block.data(), 64, 64);
}

// At a stride of a page every read falls into the same few sets of each cache.
void evicttlb() {
  constexpr std::size_t page = 4096;
  std::vector<std::uint8_t>& block = elsewhere();
  const auto start = (reinterpret_cast<std::uintptr_t>(block.data()) + page - 1) & ~(page - 1);
  touch(reinterpret_cast<const void*>(start), 8192 * page, page);
}

// Every cache line of a range written back and dropped from every level of cache.
void flush(const void* p, std::size_t bytes) {
  const auto* b = static_cast<const char*>(p);
  for (std::size_t i = 0; i < bytes; i += 64) __builtin_ia32_clflush(b + i);
  __builtin_ia32_mfence();
}

void flushdata() {
  const vga::Screen& screen = pc::current().screen;
  flush(screen.pixels.data(), screen.pixels.size());
  flush(overlays.barbg, barwidth * barheight + 4);
  flush(overlays.barimg, barwidth * barheight + 4);
  flush(overlays.textbg, textwidth * textheight + 4);
  flush(overlays.textimg, textwidth * textheight + 4);
  flush(&pc::current().raster, sizeof(vga::Raster));
}

extern "C" char __executable_start, etext;

void flushcode() {
  flush(&__executable_start, static_cast<std::size_t>(&etext - &__executable_start));
}

// Runs `wait` with the thread held to the processor it is on, then lets it go again.
template <void (*wait)()>
void pinned() {
  cpu_set_t one, before;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  pthread_getaffinity_np(pthread_self(), sizeof before, &before);
  pthread_setaffinity_np(pthread_self(), sizeof one, &one);
  wait();
  pthread_setaffinity_np(pthread_self(), sizeof before, &before);
}

// The sleep while a thread of ours spins on the processor ours is held to (see pinned).
void sleepshared() {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  std::atomic<bool> stop{false};
  std::thread other([&] {
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    while (!stop.load(std::memory_order_relaxed)) {
    }
  });
  sleeping();
  stop = true;
  other.join();
}

struct Condition {
  const char* name;
  void (*prepare)();
  std::vector<Times> times;
};

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const auto low = static_cast<std::size_t>(at);
  const std::size_t high = std::min(low + 1, v.size() - 1);
  return v[low] + (v[high] - v[low]) * (at - static_cast<double>(low));
}

std::vector<double> pick(const std::vector<Times>& times, double (*part)(const Times&)) {
  std::vector<double> v;
  for (const Times& t : times) v.push_back(part(t));
  return v;
}

// The kernel's account of the mapping that holds an address: its size and how much of it
// lies in huge pages, from /proc/self/smaps.
std::string mappingof(const void* address) {
  std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
  if (smaps == nullptr) return "unknown";
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  char line[512];
  bool inside = false;
  std::string found = "unknown";
  unsigned long size = 0;
  while (std::fgets(line, sizeof line, smaps)) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2 &&
        std::strchr(line, '-') < std::strchr(line, ' ')) {
      inside = at >= from && at < to;
      size = (to - from) >> 10;
      continue;
    }
    unsigned long huge = 0;
    if (inside && std::sscanf(line, "AnonHugePages: %lu kB", &huge) == 1) {
      found =
          std::to_string(size) + " kB mapping, " + std::to_string(huge) + " kB of it in huge pages";
      break;
    }
  }
  std::fclose(smaps);
  return found;
}

// The screen's bytes written once with memset, warm and after the sleep, in a buffer of
// ordinary pages and in one that the kernel was asked to give a huge page: the anchor that
// says what the pages alone cost a frame after a wait.
void memsetanchor(int trials, std::mt19937& random) {
  constexpr std::size_t huge = std::size_t{2} << 20, bytes = vga::screenwidth * vga::screenheight;
  std::vector<std::uint8_t> plain(bytes);
  void* aligned = std::aligned_alloc(huge, huge);
  const bool advised = aligned != nullptr && madvise(aligned, huge, MADV_HUGEPAGE) == 0;
  auto* hugebuffer = static_cast<std::uint8_t*>(aligned);
  std::memset(hugebuffer, 0, huge);
  struct Case {
    const char* name;
    std::uint8_t* buffer;
    bool sleep;
    std::vector<double> times;
  };
  std::vector<Case> cases = {{"memset, small pages, warm", plain.data(), false, {}},
                             {"memset, small pages, sleep", plain.data(), true, {}},
                             {"memset, huge page, warm", hugebuffer, false, {}},
                             {"memset, huge page, sleep", hugebuffer, true, {}}};
  std::vector<std::size_t> order = {0, 1, 2, 3};
  std::uint8_t value = 0;
  for (int trial = 0; trial < trials; ++trial) {
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i : order) {
      Case& c = cases[i];
      if (c.sleep) {
        sleeping();
      } else {
        std::memset(c.buffer, ++value, bytes);
      }
      const clock::time_point start = clock::now();
      std::memset(c.buffer, ++value, bytes);
      touch(c.buffer, 1, 1);
      c.times.push_back(std::chrono::duration<double, std::micro>(clock::now() - start).count());
    }
  }
  std::printf("  the huge page's buffer: %s%s\n", mappingof(hugebuffer).c_str(),
              advised ? "" : " (madvise refused)");
  for (const Case& c : cases)
    std::printf("  %-28s median %6.1f us (q1 %.1f, q3 %.1f)\n", c.name, quantile(c.times, 0.5),
                quantile(c.times, 0.25), quantile(c.times, 0.75));
  std::free(aligned);
}

void experiment(int trials, unsigned seed) {
  std::vector<Condition> conditions = {
      {"warm", [] { (void)frame(); }, {}},
      {"sleep", sleeping, {}},
      {"sleep+spin",
       [] {
         sleeping();
         spin(std::chrono::milliseconds(2));
       },
       {}},
      {"sleep+data",
       [] {
         sleeping();
         readdata();
       },
       {}},
      {"sleep+pages",
       [] {
         sleeping();
         readpages();
       },
       {}},
      {"sleep+frame",
       [] {
         sleeping();
         (void)frame();
       },
       {}},
      {"evict-data", evictdata, {}},
      {"evict-tlb", evicttlb, {}},
      {"sleep-1ms", [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }, {}},
      {"sleep-10ms", [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, {}},
      {"sleep-pinned", pinned<sleeping>, {}},
      {"sleep-shared", pinned<sleepshared>, {}},
      {"flush-data", flushdata, {}},
      {"flush-code", flushcode, {}},
      {"flush-both",
       [] {
         flushdata();
         flushcode();
       },
       {}},
  };
  (void)elsewhere();
  (void)frame();
  std::mt19937 random(seed);
  std::vector<std::size_t> order(conditions.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (int trial = 0; trial < trials; ++trial) {
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i : order) {
      conditions[i].prepare();
      conditions[i].times.push_back(frame());
    }
  }
  const double warm =
      quantile(pick(conditions[0].times, [](const Times& t) { return t.total(); }), 0.5);
  std::printf("cold frame: %d trials of each, interleaved at random (seed %u); microseconds\n",
              trials, seed);
  std::printf("  the screen: %s\n  the legend's snapshot: %s\n  the code: %s\n",
              mappingof(pc::current().screen.pixels.data()).c_str(),
              mappingof(overlays.textimg).c_str(),
              mappingof(reinterpret_cast<const void*>(&frame)).c_str());
  std::printf("  %-13s %8s %8s %8s %8s %10s %10s\n", "condition", "median", "q1", "q3", "/warm",
              "pattern", "overlays");
  for (const Condition& c : conditions) {
    const std::vector<double> total = pick(c.times, [](const Times& t) { return t.total(); });
    std::printf("  %-13s %8.1f %8.1f %8.1f %8.2f %10.1f %10.1f\n", c.name, quantile(total, 0.5),
                quantile(total, 0.25), quantile(total, 0.75), quantile(total, 0.5) / warm,
                quantile(pick(c.times, [](const Times& t) { return t.pattern; }), 0.5),
                quantile(pick(c.times, [](const Times& t) { return t.overlays; }), 0.5));
  }
  memsetanchor(trials, random);
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::atoi(argv[1]) : 40;
  const unsigned seed =
      argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : std::random_device{}();
  headless::Backend backend({.keep = headless::Keep::none});
  bool ran = false;
  backend.onscreen = [&](const headless::Shot&) {
    if (ran) return;
    ran = true;
    experiment(trials, seed);
  };
  const pc::Outcome outcome = headless::run(backend, brellix);
  if (!ran || outcome.kind != pc::Outcome::stopped) {
    std::fprintf(stderr, "brellix_coldframe: the program did not reach its first wait for a key\n");
    return 1;
  }
  return 0;
}
