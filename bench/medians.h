// The console table of the benchmarks, and the medians of their repetitions kept on the
// side, so that the ratios printed at the end come from the same run as the table.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class Medians final : public benchmark::BenchmarkReporter {
 public:
  explicit Medians(benchmark::BenchmarkReporter& display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_.ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override { display_.Finalize(); }

  // The median wall-clock time of one iteration, in seconds; nothing when the benchmark
  // did not run with repetitions.
  std::optional<double> seconds(const std::string& name) const;

 private:
  benchmark::BenchmarkReporter& display_;
  std::map<std::string, double> medians_;
};

// Prints "ratio NAME: part / whole" from this run's medians, or says on standard error why
// there is none.
void printratio(const char* name, std::optional<double> part, std::optional<double> whole);

}  // namespace bench
