// FileCrc32 against a bare read() loop over the same file in page cache, in
// one run: with the build's CRC (libdeflate where the build has it), with the
// built-in carry-less multiply code, and through reads alone (the host's
// views refused); a read loop with the slice-by-16 table for comparison. The
// file lies in /tmp; ORVANE_CRC_BENCH_BYTES sets its size (default 1 GiB).
//
// The read loop and the file set-up call POSIX directly: they are the floor
// the program is measured against, not part of the program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "util/crc32.h"
#include "util/crc32_portable.h"

namespace {

constexpr std::size_t kBufferSize = 1024 * 1024;

std::string g_path;
int64_t g_size = 0;

int64_t SizeFromEnvironment() {
  const char* text = std::getenv("ORVANE_CRC_BENCH_BYTES");
  if (text == nullptr || *text == '\0') return int64_t{1} << 30;
  return std::strtoll(text, nullptr, 10);
}

bool MakeFile(const std::string& path, int64_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::mt19937_64 random(42);
  std::vector<uint64_t> block(kBufferSize / sizeof(uint64_t));
  int64_t left = size;
  while (left > 0) {
    for (uint64_t& word : block) word = random();
    std::size_t want =
        left < static_cast<int64_t>(kBufferSize) ? static_cast<std::size_t>(left) : kBufferSize;
    if (::write(fd, block.data(), want) != static_cast<ssize_t>(want)) {
      ::close(fd);
      return false;
    }
    left -= static_cast<int64_t>(want);
  }
  return ::close(fd) == 0;
}

// Reads the whole file with read() into a 1 MiB buffer; `per_block` runs over
// each block read. The total number of bytes, -1 on error.
template <typename PerBlock>
int64_t ReadLoop(const std::string& path, PerBlock per_block) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBufferSize]);
  int64_t total = 0;
  for (;;) {
    ssize_t got = ::read(fd, buffer.get(), kBufferSize);
    if (got < 0) {
      total = -1;
      break;
    }
    if (got == 0) break;
    per_block(buffer.get(), static_cast<std::size_t>(got));
    total += got;
  }
  ::close(fd);
  return total;
}

void BM_BareReadLoop(benchmark::State& state) {
  for (auto _ : state) {
    int64_t total = ReadLoop(
        g_path, [](const uint8_t* bytes, std::size_t) { benchmark::DoNotOptimize(bytes[0]); });
    if (total != g_size) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

void RunFileCrc32(benchmark::State& state, orvane::Host& host, orvane::CrcCode code,
                  const char* label) {
  for (auto _ : state) {
    orvane::CrcResult result = orvane::FileCrc32(host, g_path, code);
    if (!result.ok || result.size != g_size) state.SkipWithError("FileCrc32 failed");
    benchmark::DoNotOptimize(result.value);
  }
  state.SetBytesProcessed(state.iterations() * g_size);
  state.SetLabel(label);
}

void BM_FileCrc32(benchmark::State& state) {
  std::unique_ptr<orvane::Host> host = orvane::MakePosixHost();
  RunFileCrc32(state, *host, orvane::CrcCode::kFastest, orvane::Crc32Backend());
}

void BM_FileCrc32BuiltIn(benchmark::State& state) {
  std::unique_ptr<orvane::Host> host = orvane::MakePosixHost();
  RunFileCrc32(state, *host, orvane::CrcCode::kBuiltIn, orvane::BuiltInCrc32Name());
}

// What the built-in code runs on a processor with PCLMULQDQ but without
// VPCLMULQDQ, forced here.
void BM_FileCrc32Pclmul(benchmark::State& state) {
  std::unique_ptr<orvane::Host> host = orvane::MakePosixHost();
  RunFileCrc32(state, *host, orvane::CrcCode::kPclmul, "PCLMULQDQ");
}

#ifdef ORVANE_HAVE_LIBDEFLATE
void BM_FileCrc32Libdeflate(benchmark::State& state) {
  std::unique_ptr<orvane::Host> host = orvane::MakePosixHost();
  RunFileCrc32(state, *host, orvane::CrcCode::kLibdeflate, "libdeflate");
}
#endif

// Every view refused: the whole file goes through the read buffer.
void BM_FileCrc32ByReads(benchmark::State& state) {
  std::unique_ptr<orvane::Host> host = orvane::MakePosixHost();
  orvane::FaultHost no_views(*host);
  for (auto _ : state) {
    no_views.FailNth(orvane::FaultHost::kMapForRead, 1, orvane::kDosInvalidHandle);
    orvane::CrcResult result = orvane::FileCrc32(no_views, g_path);
    if (!result.ok || result.size != g_size) state.SkipWithError("FileCrc32 failed");
    benchmark::DoNotOptimize(result.value);
  }
  state.SetBytesProcessed(state.iterations() * g_size);
  state.SetLabel(orvane::Crc32Backend());
}

void BM_ReadLoopWithSliceBy16(benchmark::State& state) {
  for (auto _ : state) {
    uint32_t crc = 0xFFFFFFFFu;
    int64_t total = ReadLoop(g_path, [&crc](const uint8_t* bytes, std::size_t size) {
      crc = orvane::Crc32SliceBy16(crc, bytes, size);
    });
    if (total != g_size) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

BENCHMARK(BM_BareReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileCrc32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileCrc32BuiltIn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileCrc32Pclmul)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef ORVANE_HAVE_LIBDEFLATE
BENCHMARK(BM_FileCrc32Libdeflate)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
BENCHMARK(BM_FileCrc32ByReads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLoopWithSliceBy16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the real time of each benchmark to print the ratios at the end: the
// median when repetitions are asked for, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // "BM_FileCrc32/real_time" is kept as "BM_FileCrc32".
      std::string name = run.benchmark_name();
      name = name.substr(0, name.find('/'));
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = run.GetAdjustedRealTime();
      } else {
        samples_[name].push_back(run.GetAdjustedRealTime());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    auto it = samples_.find(name);
    if (it == samples_.end() || it->second.empty()) return 0.0;
    std::vector<double> sorted = it->second;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> samples_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_size = SizeFromEnvironment();
  g_path = "/tmp/orvane-crc32-bench-" + std::to_string(::getpid()) + ".bin";
  if (g_size <= 0 || !MakeFile(g_path, g_size)) {
    std::fprintf(stderr, "cannot make %s\n", g_path.c_str());
    ::unlink(g_path.c_str());
    return 1;
  }
  // One pass to bring the file into the page cache before anything is timed.
  ReadLoop(g_path, [](const uint8_t*, std::size_t) {});

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  ::unlink(g_path.c_str());

  double floor = reporter.Time("BM_BareReadLoop");
  double crc = reporter.Time("BM_FileCrc32");
  double built_in = reporter.Time("BM_FileCrc32BuiltIn");
  double pclmul = reporter.Time("BM_FileCrc32Pclmul");
  double libdeflate = reporter.Time("BM_FileCrc32Libdeflate");
  double by_reads = reporter.Time("BM_FileCrc32ByReads");
  double slice = reporter.Time("BM_ReadLoopWithSliceBy16");
  std::printf("\nFile of %lld bytes in page cache; UpdateCrc32 runs %s, built-in %s\n",
              static_cast<long long>(g_size), orvane::Crc32Backend(), orvane::BuiltInCrc32Name());
  if (floor > 0) {
    auto line = [floor](const char* what, double time, const char* target) {
      if (time > 0) std::printf("%-36s %.2fx%s\n", what, time / floor, target);
    };
    line("FileCrc32 / bare read loop:", crc, " (target <= 1.30x)");
    line("FileCrc32, built-in / bare:", built_in, " (target <= 1.50x)");
    line("FileCrc32, PCLMULQDQ alone / bare:", pclmul, " (target <= 1.50x)");
    line("FileCrc32, libdeflate / bare:", libdeflate, "");
    line("FileCrc32 without views / bare:", by_reads, "");
    line("read loop + slice-by-16 / bare:", slice, "");
  }
  return 0;
}
