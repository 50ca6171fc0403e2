// Reading one TIC: N lines, N = 4,000 and 40,000 (the larger about 1 MB,
// under the 1 MiB a TIC may have). Half the lines are LDESC, the other half
// keywords that sort before and after it, so that neither walking the
// entries of one keyword nor moving the entries behind it goes unseen. The
// ratio of the times shows how the cost grows (target: at most 12x for 10x
// the lines). The "Oversized" variant reads TICs of 10 and 100 MiB, which
// are given up after their first MiB: the cost must not grow with the size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "bench_scratch.h"
#include "platform/posix_host.h"
#include "ratio_reporter.h"
#include "tic/tic_reader.h"

namespace {

// A TIC of the given content in the inbound of a scratch directory.
class ScratchTic {
 public:
  explicit ScratchTic(const std::string& content) : scratch_("tic", {"in"}) {
    std::ofstream(path(), std::ios::binary) << content;
  }
  std::string path() const { return scratch_.Sub("in/BENCH.TIC"); }

 private:
  orvane::bench::Scratch scratch_;
};

std::string TicOfLines(int n) {
  std::string text = "Area BENCH\r\nFile BENCH.ZIP\r\n";
  char line[64];
  for (int i = 0; i < n; ++i) {
    const char* keyword = i % 4 == 0 ? "Seenby" : i % 4 == 2 ? "Path" : "LDesc";
    std::snprintf(line, sizeof line, "%s line %07d\r\n", keyword, i);
    text += line;
  }
  return text;
}

void BM_ReadTic(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ScratchTic tic(TicOfLines(n));
  auto host = orvane::MakePosixHost();
  for (auto _ : state) {
    orvane::KeywordList list;
    orvane::TicRead read = orvane::ReadTic(*host, list, tic.path());
    if (!read.opened || read.too_large || list.CountOf("LDESC") != n / 2) {
      state.SkipWithError("the TIC did not read as expected");
      break;
    }
  }
}
BENCHMARK(BM_ReadTic)
    ->Arg(4000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

void BM_ReadTicOversized(benchmark::State& state) {
  const std::size_t mib = static_cast<std::size_t>(state.range(0));
  ScratchTic tic("File BIG.ZIP\r\n" + std::string(mib * 1024 * 1024, 'x'));
  auto host = orvane::MakePosixHost();
  for (auto _ : state) {
    orvane::KeywordList list;
    orvane::TicRead read = orvane::ReadTic(*host, list, tic.path());
    if (!read.too_large || list.GetValue("FILE") != "BIG.ZIP") {
      state.SkipWithError("the TIC was not found too large");
      break;
    }
  }
}
BENCHMARK(BM_ReadTicOversized)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  return orvane::RunWithRatios(argc, argv, [](const orvane::RatioReporter& r) {
    std::printf("\n");
    r.PrintRatio("TIC of 4,000 -> 40,000 lines (target: at most 12x)", "BM_ReadTic/4000/",
                 "BM_ReadTic/40000/", 52);
    r.PrintRatio("too large TIC of 10 -> 100 MiB (target: about 1x)", "BM_ReadTicOversized/10/",
                 "BM_ReadTicOversized/100/", 52);
  });
}
