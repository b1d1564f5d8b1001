// The benchmarks run inside one run of the program on the headless back-end: at its first
// wait for a key the program has entered graphics, allocated its four buffers and drawn
// its first frame, so the frames, the moves and the conversion of that frame for the
// display are timed on the machine just as the program left it. The run then ends for
// want of keys. With repetitions, the last lines compare the worst-case frame with the
// anchors and the fair SDL peer, and the frame after a key wait with the warm one: each a
// ratio of two medians of this same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "bench/medians.h"
#include "bench/png_bench.h"
#include "control/brellix.h"
#include "platform/headless/backend.h"
#include "platform/pc/run.h"

using bench::printratio;

namespace {

// The fairer of two references is the faster one; with only one measured, that one.
std::optional<double> faster(std::optional<double> a, std::optional<double> b) {
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  bench::Medians medians(*benchmark::CreateDefaultDisplayReporter());
  headless::Backend backend({.keep = headless::Keep::none});
  bool ran = false;
  backend.onscreen = [&](const headless::Shot&) {
    if (ran) return;
    ran = true;
    benchmark::RunSpecifiedBenchmarks(&medians);
  };
  pc::Outcome outcome = headless::run(backend, brellix);
  benchmark::Shutdown();
  if (!ran || outcome.kind != pc::Outcome::stopped) {
    std::fprintf(stderr, "brellix_bench: the program did not reach its first wait for a key\n");
    return 1;
  }
  std::fflush(stdout);
  const std::optional<double> frame = medians.seconds("frame/step1/thick");
  printratio("frame/sdl-fair", frame,
             faster(medians.seconds("sdl-fair/index8-fillrect"),
                    medians.seconds("sdl-fair/renderer-fillrects")));
  printratio("frame/screen-memset", frame, medians.seconds("anchor/screen-memset"));
  printratio("frame/minimal-writes", frame, medians.seconds("anchor/minimal-writes"));
  printratio("frame-after-idle/frame", medians.seconds("frame/step1/thick/after-idle"), frame);
  printratio("screen-memset-after-idle/screen-memset",
             medians.seconds("anchor/screen-memset/after-idle"),
             medians.seconds("anchor/screen-memset"));
  printratio("palette-to-argb/argb-memset", medians.seconds("present/palette-to-argb"),
             medians.seconds("anchor/argb-memset"));
  printratio("scale2-into-surface/scale2-memset", medians.seconds("present/scale2-into-surface"),
             medians.seconds("anchor/scale2-memset"));
  printratio("scale2-into-surface/scale2-memcpy", medians.seconds("present/scale2-into-surface"),
             medians.seconds("anchor/scale2-memcpy"));
  bench::printpngratios(medians);
  return 0;
}
