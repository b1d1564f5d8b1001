/*
 * Keeps the medians found among the reported runs while the display still gets all runs, then
 * prints ratios between them.
 */
#include "bench/medians.h"

#include <cstdio>

namespace bench {

void Medians::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
    if (run.error_occurred || run.iterations == 0) continue;
    // The function name lacks suffixes such as /iterations:10, so lookups use the registered name;
    // 0.5 s over 1000 iterations is stored as 0.0005.
    medians_[run.run_name.function_name] =
        run.real_accumulated_time / static_cast<double>(run.iterations);
  }
  display_.ReportRuns(runs);
}

std::optional<double> Medians::seconds(const std::string& name) const {
  auto found = medians_.find(name);
  if (found == medians_.end()) return std::nullopt;
  return found->second;
}

void printratio(const char* name, std::optional<double> part, std::optional<double> whole) {
  // A zero whole cannot be divided by, so it counts as missing.
  if (part && whole && *whole > 0) {
    std::printf("ratio %s: %.3f\n", name, *part / *whole);
  } else {
    std::fprintf(stderr,
                 "brellix_bench: no ratio %s without the medians of both (run with "
                 "--benchmark_repetitions)\n",
                 name);
  }
}

}  // namespace bench
