#include "bench/medians.h"

namespace bench {

void Medians::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
    if (run.error_occurred || run.iterations == 0) continue;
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

}  // namespace bench
