// Writing a screen as brellix-replay does (encoded, written as a new file and put in place
// under a name of its own, as every wait's screen has), for the screen at the start (grid
// step 10) and the worst one (step 1, thick lines): each timed beside the frame that draws
// it; the encoding alone beside libpng at its defaults, which wrote replay's files before
// (zlib level 6, no filter for palette images), and at level 1, its fastest that keeps the
// size near; the file alone (the same bytes written the same way), and beside it the least
// any file costs: the same bytes written straight under their name (open, write, close),
// which promises nothing to a reader. The bytes counters are the files' sizes. And two of
// the encoding's parts on each path the processor offers (plain, SSE2, AVX2), beside the
// least their bytes cost: packing the pixels two a byte beside copying the pixels, the
// checksum beside copying the scanlines it sums.
#include "bench/png_bench.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/drawoverlays.h"
#include "draw/pattern.h"
#include "platform/headless/files.h"
#include "platform/headless/png.h"
#include "platform/headless/pngchecksum.h"
#include "platform/headless/pngrows.h"
#include "platform/headless/pngsimd.h"
#include "platform/pc/machine.h"
#include "platform/vga/screen.h"
#include "tests/support/writefile.h"

namespace {

constexpr int grey = 7;

// A directory of its own for the files, removed at the end.
const std::filesystem::path& directory() {
  static const std::filesystem::path made = [] {
    std::string name = (std::filesystem::temp_directory_path() / "brellix-bench-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(directory()); });
    return std::filesystem::path(name);
  }();
  return made;
}

// New names in the benchmarks' directory, as replay gives every wait's screen its own: a
// file put over an earlier one of the same name costs something else (ext4 starts writing
// the new one out at once), which replay never asks for. Every few thousand files the
// directory is emptied, outside the timing, so that it stays the size of a long run's.
class Names {
 public:
  explicit Names(std::string stem) : stem_(std::move(stem)) {}

  std::filesystem::path next(benchmark::State& state) {
    if (++count_ % 4000 == 0) {
      state.PauseTiming();
      clear();
      state.ResumeTiming();
    }
    return directory() / (stem_ + std::to_string(count_) + ".png");
  }

  std::filesystem::path last() const {
    return directory() / (stem_ + std::to_string(count_) + ".png");
  }

  void clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(directory()))
      if (entry.path().filename().string().starts_with(stem_))
        std::filesystem::remove(entry.path());
  }

 private:
  std::string stem_;
  long count_ = 0;
};

// The screen of a frame at this step, as the program drew it.
std::vector<std::uint8_t> screenof(int step) {
  drawpattern(grey, step);
  drawoverlays(grey, false);
  const vga::Screen& screen = pc::current().raster.screen();
  return {screen.pixels.begin(), screen.pixels.end()};
}

// libpng as replay used it, at a compression level of choice (-1: its default).
std::vector<std::uint8_t> libpng(const std::vector<std::uint8_t>& pixels, int level) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + size);
      },
      nullptr);
  png_set_IHDR(png, info, vga::screenwidth, vga::screenheight, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = {vga::palette[i].r, vga::palette[i].g, vga::palette[i].b};
  png_set_PLTE(png, info, colours, 16);
  if (level >= 0) png_set_compression_level(png, level);
  png_write_info(png, info);
  std::vector<png_byte> row(vga::screenwidth / 2);
  for (int y = 0; y < vga::screenheight; ++y) {
    const std::uint8_t* line = &pixels[static_cast<std::size_t>(y) * vga::screenwidth];
    for (int i = 0; i < vga::screenwidth / 2; ++i)
      row[static_cast<std::size_t>(i)] = static_cast<png_byte>(line[2 * i] << 4 | line[2 * i + 1]);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void BM_WritePng(benchmark::State& state, int step) {
  const std::vector<std::uint8_t> pixels = screenof(step);
  Names names("step" + std::to_string(step) + "-");
  for (auto _ : state)
    headless::writepng(names.next(state), vga::screenwidth, vga::screenheight, pixels.data());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(names.last()));
  names.clear();
}

// The encoding alone, into memory.
void BM_EncodePng(benchmark::State& state, int step) {
  const std::vector<std::uint8_t> pixels = screenof(step);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> out =
        headless::encodepng(vga::screenwidth, vga::screenheight, pixels.data());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The file alone: the same bytes, ready made, written the same way (a temporary name, then
// renamed into place), which no encoder can save.
void BM_FileOnly(benchmark::State& state, int step) {
  const std::vector<std::uint8_t> png =
      headless::encodepng(vga::screenwidth, vga::screenheight, screenof(step).data());
  Names names("bytes" + std::to_string(step) + "-");
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  for (auto _ : state) testsupport::writefile(names.next(state), bytes);
  names.clear();
}

// The least a file of these bytes costs: created under its name, written, closed.
void BM_PlainFile(benchmark::State& state, int step) {
  const std::vector<std::uint8_t> png =
      headless::encodepng(vga::screenwidth, vga::screenheight, screenof(step).data());
  Names names("plain" + std::to_string(step) + "-");
  for (auto _ : state) {
    const int file = open(names.next(state).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0 || write(file, png.data(), png.size()) != static_cast<ssize_t>(png.size()))
      std::abort();
    close(file);
  }
  names.clear();
}

void BM_Libpng(benchmark::State& state, int step, int level) {
  const std::vector<std::uint8_t> pixels = screenof(step);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> out = libpng(pixels, level);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The step-1 screen's pixels and its scanlines as the encoder packs them.
struct Parts {
  std::vector<std::uint8_t> pixels = screenof(1);
  std::vector<std::uint8_t> lines =
      std::vector<std::uint8_t>(headless::scanline_bytes(vga::screenwidth) * vga::screenheight);
  Parts() {
    headless::pack_scanlines(pixels.data(), vga::screenwidth, vga::screenheight, lines.data());
  }
};

bool runnable(benchmark::State& state, headless::Simd simd) {
  if (simd <= headless::widest_simd()) return true;
  state.SkipWithError("this processor lacks the instructions");
  return false;
}

void BM_Pack(benchmark::State& state, headless::Simd simd) {
  Parts parts;
  if (!runnable(state, simd)) return;
  for (auto _ : state) {
    headless::pack_scanlines(simd, parts.pixels.data(), vga::screenwidth, vga::screenheight,
                             parts.lines.data());
    benchmark::ClobberMemory();
  }
}

void BM_Checksum(benchmark::State& state, headless::Simd simd) {
  const Parts parts;
  if (!runnable(state, simd)) return;
  for (auto _ : state)
    benchmark::DoNotOptimize(headless::adler32(simd, parts.lines.data(), parts.lines.size()));
}

// The least either part costs: its input read and something of its size written.
void BM_Copy(benchmark::State& state, bool pixels) {
  const Parts parts;
  const std::vector<std::uint8_t>& from = pixels ? parts.pixels : parts.lines;
  std::vector<std::uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Pack, plain, headless::Simd::plain)
    ->Name("png/pack/plain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Pack, sse2, headless::Simd::sse2)
    ->Name("png/pack/sse2")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Pack, avx2, headless::Simd::avx2)
    ->Name("png/pack/avx2")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Copy, pixels, true)
    ->Name("png/pack/copy-pixels")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Checksum, plain, headless::Simd::plain)
    ->Name("png/checksum/plain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Checksum, sse2, headless::Simd::sse2)
    ->Name("png/checksum/sse2")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Checksum, avx2, headless::Simd::avx2)
    ->Name("png/checksum/avx2")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Copy, lines, false)
    ->Name("png/checksum/copy-lines")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WritePng, step1, 1)->Name("png/write/step1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WritePng, step10, 10)->Name("png/write/step10")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EncodePng, step1, 1)->Name("png/encode/step1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EncodePng, step10, 10)
    ->Name("png/encode/step10")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FileOnly, step1, 1)
    ->Name("png/file-only/step1")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainFile, step1, 1)
    ->Name("png/plain-file/step1")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Libpng, step1, 1, -1)
    ->Name("png/libpng-default/step1")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Libpng, step10, 10, -1)
    ->Name("png/libpng-default/step10")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Libpng, step1l1, 1, 1)
    ->Name("png/libpng-level1/step1")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Libpng, step10l1, 10, 1)
    ->Name("png/libpng-level1/step10")
    ->Unit(benchmark::kMicrosecond);

namespace bench {

void printpngratios(const Medians& medians) {
  printratio("png-write/frame step 1", medians.seconds("png/write/step1"),
             medians.seconds("frame/step1/thick"));
  printratio("png-write/frame step 10", medians.seconds("png/write/step10"),
             medians.seconds("frame/step10/thick"));
  // The worst frame (the finest grid) is what a screen's file is set against too: the
  // default grid's frame is the faster one.
  printratio("png-write/worst-frame step 10", medians.seconds("png/write/step10"),
             medians.seconds("frame/step1/thick"));
  printratio("png-encode/frame step 1", medians.seconds("png/encode/step1"),
             medians.seconds("frame/step1/thick"));
  printratio("png-encode/frame step 10", medians.seconds("png/encode/step10"),
             medians.seconds("frame/step10/thick"));
  printratio("png-encode/libpng-default step 1", medians.seconds("png/encode/step1"),
             medians.seconds("png/libpng-default/step1"));
  printratio("png-encode/libpng-default step 10", medians.seconds("png/encode/step10"),
             medians.seconds("png/libpng-default/step10"));
  printratio("png-file-only/frame step 1", medians.seconds("png/file-only/step1"),
             medians.seconds("frame/step1/thick"));
  printratio("png-file-only/plain-file step 1", medians.seconds("png/file-only/step1"),
             medians.seconds("png/plain-file/step1"));
  printratio("png-pack avx2/sse2", medians.seconds("png/pack/avx2"),
             medians.seconds("png/pack/sse2"));
  printratio("png-pack avx2/copy-pixels", medians.seconds("png/pack/avx2"),
             medians.seconds("png/pack/copy-pixels"));
  printratio("png-checksum avx2/sse2", medians.seconds("png/checksum/avx2"),
             medians.seconds("png/checksum/sse2"));
  printratio("png-checksum avx2/copy-lines", medians.seconds("png/checksum/avx2"),
             medians.seconds("png/checksum/copy-lines"));
}

}  // namespace bench
