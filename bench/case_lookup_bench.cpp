// Cost of case-blind lookups: 10,000 Stat calls on a directory of 20,000
// entries with names that differ in case from the disk, against the same
// lookups with the exact names. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/posix_host.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 20000;
constexpr int kLookups = 10000;

class Station {
 public:
  Station() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("orvane-bench-" + std::to_string(rd()));
    fs::create_directories(dir_);
    for (int i = 0; i < kEntries; ++i) {
      std::ofstream(dir_ / Name(i, false)) << "x";
    }
    for (int i = 0; i < kLookups; ++i) {
      int n = (i * 7919) % kEntries;  // spread over the directory
      exact_.push_back(dir_.string() + "/" + Name(n, false));
      other_.push_back(dir_.string() + "/" + Name(n, true));
    }
  }
  ~Station() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const std::vector<std::string>& exact() const { return exact_; }
  const std::vector<std::string>& other() const { return other_; }

 private:
  // On disk "inb12345.tic"; asked for as "INB12345.TIC".
  static std::string Name(int n, bool upper) {
    char name[32];
    std::snprintf(name, sizeof(name), upper ? "INB%05d.TIC" : "inb%05d.tic", n);
    return name;
  }
  fs::path dir_;
  std::vector<std::string> exact_;
  std::vector<std::string> other_;
};

Station& TheStation() {
  static Station station;
  return station;
}

void LookUpAll(orvane::Host& host, const std::vector<std::string>& paths, benchmark::State& state) {
  orvane::DirEntry entry;
  for (const std::string& path : paths) {
    if (host.Stat(path, &entry) != orvane::kDosOk) {
      state.SkipWithError("lookup failed");
      return;
    }
    benchmark::DoNotOptimize(entry);
  }
}

// The bare stat behind every lookup, without the host's mapping.
void BM_BareStat(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& path : TheStation().exact()) {
      std::error_code ec;
      benchmark::DoNotOptimize(fs::status(path, ec));
    }
  }
}
BENCHMARK(BM_BareStat)->Unit(benchmark::kMillisecond);

// Exact names on a fresh host: one stat each, no listing read.
void BM_ExactCase(benchmark::State& state) {
  auto host = orvane::MakePosixHost();
  for (auto _ : state) LookUpAll(*host, TheStation().exact(), state);
}
BENCHMARK(BM_ExactCase)->Unit(benchmark::kMillisecond);

// Exact names once the listing is in memory.
void BM_ExactCaseListed(benchmark::State& state) {
  auto host = orvane::MakePosixHost();
  LookUpAll(*host, {TheStation().other().front()}, state);
  for (auto _ : state) LookUpAll(*host, TheStation().exact(), state);
}
BENCHMARK(BM_ExactCaseListed)->Unit(benchmark::kMillisecond);

// Other case, steady state: the listing was read before the clock runs.
void BM_OtherCase(benchmark::State& state) {
  auto host = orvane::MakePosixHost();
  LookUpAll(*host, {TheStation().other().front()}, state);
  for (auto _ : state) LookUpAll(*host, TheStation().other(), state);
}
BENCHMARK(BM_OtherCase)->Unit(benchmark::kMillisecond);

// Other case on a fresh host each time: the 10,000 lookups include reading
// the 20,000-entry listing once.
void BM_OtherCaseWithFirstLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto host = orvane::MakePosixHost();
    state.ResumeTiming();
    LookUpAll(*host, TheStation().other(), state);
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OtherCaseWithFirstLoad)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark, else its one run.
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[name] = run.GetAdjustedRealTime();
        medians_[name] = true;
      } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians_[name]) {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    auto ratio = [&](const char* a, const char* b) {
      auto x = times_.find(a);
      auto y = times_.find(b);
      if (x == times_.end() || y == times_.end() || y->second <= 0) return;
      std::printf("%-28s / %-20s = %.2f\n", a, b, x->second / y->second);
    };
    std::printf("\nRatios (target: other case at most 2x exact case)\n");
    ratio("BM_OtherCase", "BM_ExactCase");
    ratio("BM_OtherCaseWithFirstLoad", "BM_ExactCase");
    ratio("BM_ExactCaseListed", "BM_ExactCase");
    ratio("BM_ExactCase", "BM_BareStat");
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheStation();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
