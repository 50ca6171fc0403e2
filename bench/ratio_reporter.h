// A console reporter for the benchmark programs that keeps each run's real
// time, so that a program can print, after its runs, how the time grew from
// one argument to another: the figures the targets are stated in.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orvane {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the first run whose name starts with `prefix` (benchmark
  // names carry their options after the argument), or 0.
  double TimeOf(const std::string& prefix) const {
    for (const auto& [name, time] : times_) {
      if (name.rfind(prefix, 0) == 0) return time;
    }
    return 0.0;
  }
  // One line "title  small ms -> large ms = ratio x"; nothing when either
  // run is missing or failed.
  void PrintRatio(const char* title, const std::string& small_prefix,
                  const std::string& large_prefix, int width = 22) const {
    double small = TimeOf(small_prefix);
    double large = TimeOf(large_prefix);
    if (small <= 0 || large <= 0) return;
    std::printf("%-*s %10.2f ms -> %10.2f ms  = %.2fx\n", width, title, small, large,
                large / small);
  }

 private:
  std::map<std::string, double> times_;
};

// Runs the benchmarks of the program, then `print_ratios` with the reporter.
template <typename PrintRatios>
int RunWithRatios(int argc, char** argv, PrintRatios print_ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ratios(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace orvane
