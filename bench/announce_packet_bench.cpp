// Posting the announcement of a large run as a packet: the text of N filed
// files (N = 1,000 and 10,000, three description lines each) read back and
// written as a packet of 32 KiB messages. Prints, measured in this one run,
// the heap the call holds at its peak against the size of the text (target:
// a few MiB at most, and no growth with N), and its time against a floor
// that reads the text once and writes the same bytes to a file.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>

#include "bench_scratch.h"
#include "config/packet_settings.h"
#include "platform/posix_host.h"
#include "report/announce_packet.h"
#include "util/text_file.h"

// GCC takes the malloc and free inside the replaced new and delete for a
// mismatched pair once it inlines them into one caller.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// The heap in use and its peak since the last ResetPeak, counted by the
// replaced global operator new and delete below.
std::size_t g_in_use = 0;
std::size_t g_peak = 0;
void ResetPeak() { g_peak = g_in_use; }

}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  g_in_use += malloc_usable_size(block);
  if (g_in_use > g_peak) g_peak = g_in_use;
  return block;
}
void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  g_in_use -= malloc_usable_size(pointer);
  std::free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* pointer) noexcept { operator delete(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace {

namespace fs = std::filesystem;

using orvane::bench::Scratch;

// Writes the announcement text of `files` filed files; its size in bytes.
int64_t WriteText(orvane::Host& host, const std::string& path, int files) {
  orvane::TextWriter out(host);
  out.Create(path);
  out.WriteLine("\x01MSGID: 2:5020/9999 384a709d");
  out.WriteLine("New files received on Sun 05 Dec 1999");
  char name[16];
  for (int i = 0; i < files; ++i) {
    std::snprintf(name, sizeof(name), "F%07d.ZIP", i);
    out.WriteLine();
    out.WriteLine("Area ..... NODELIST");
    out.WriteLine("From ..... 2:5020/1 via 2:5020/1");
    out.WriteLine(std::string("File ..... ") + name);
    out.WriteLine("Size ..... 10240 bytes");
    out.WriteLine(std::string("Desc ..... The first line of the description of ") + name);
    out.WriteLine("Desc ..... a second line with a few more words in it");
    out.WriteLine("Desc ..... and a third one, ending the description.");
  }
  out.WriteLine();
  out.WriteLine("--- Orvane v1.4");
  out.WriteLine(" * Origin: Bench station (2:5020/9999)");
  orvane::DirEntry written;
  out.Info(&written);
  out.Close();
  return written.size;
}

struct Figures {
  double seconds = 0;
  std::size_t peak = 0;
  int64_t text = 0;
  int messages = 0;
};
std::map<std::string, Figures> g_figures;

orvane::PacketSettings Settings(const std::string& pktdir) {
  orvane::PacketSettings s;
  s.pktdir = pktdir + "/";
  s.announcearea = "NEWFILES";
  s.pktto = "2:5020/1";
  s.address = "2:5020/9999";
  s.origin = *orvane::ParseFtnAddress(s.address);
  s.destination = *orvane::ParseFtnAddress(s.pktto);
  return s;
}

void BM_PostAnnouncement(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  Scratch scratch("pkt", {"pkt"});
  auto host = orvane::MakePosixHost();
  const std::string text = scratch.Sub("announce.txt");
  const int64_t text_size = WriteText(*host, text, files);
  const orvane::PacketSettings settings = Settings(scratch.Sub("pkt"));
  orvane::AnnouncementPost post{text, host->Now(), orvane::OwnProduct(),
                                scratch.Sub("pelmark.SEQ")};
  Figures figures;
  figures.text = text_size;
  for (auto _ : state) {
    ResetPeak();
    const std::size_t before = g_in_use;
    orvane::PostResult result = orvane::PostAnnouncement(*host, settings, post);
    figures.peak = std::max(figures.peak, g_peak - before);
    if (result.error != orvane::kDosOk) {
      state.SkipWithError("the packet could not be written");
      return;
    }
    figures.messages = result.messages;
    state.PauseTiming();
    fs::remove(result.packet_path);
    state.ResumeTiming();
  }
  state.counters["peak_heap_KiB"] = static_cast<double>(figures.peak) / 1024;
  state.counters["text_KiB"] = static_cast<double>(text_size) / 1024;
  state.counters["messages"] = figures.messages;
  g_figures["post" + std::to_string(files)] = figures;
}
BENCHMARK(BM_PostAnnouncement)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: the text read once through the host and written to a file.
void BM_CopyText(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  Scratch scratch("pkt", {"pkt"});
  auto host = orvane::MakePosixHost();
  const std::string text = scratch.Sub("announce.txt");
  WriteText(*host, text, files);
  const std::string copy = scratch.Sub("pkt/copy.pkt");
  std::string buffer(64 * 1024, '\0');
  for (auto _ : state) {
    orvane::FileHandle in = orvane::kNoHandle;
    orvane::FileHandle out = orvane::kNoHandle;
    host->Open(text, orvane::OpenMode::kRead, &in);
    host->Open(copy, orvane::OpenMode::kCreate, &out);
    std::size_t got = 0;
    while (host->Read(in, buffer.data(), buffer.size(), &got) == orvane::kDosOk && got > 0) {
      host->Write(out, buffer.data(), got);
    }
    host->Sync(out);
    host->Close(out);
    host->Close(in);
  }
}
BENCHMARK(BM_CopyText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Keeps the wall time of each run of a benchmark, by name.
class Recorder : public benchmark::ConsoleReporter {
 public:
  Recorder() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;  // ms
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const Figures& small = g_figures["post1000"];
  const Figures& large = g_figures["post10000"];
  const double post = recorder.seconds["BM_PostAnnouncement/10000"];
  const double copy = recorder.seconds["BM_CopyText/10000"];
  if (large.text == 0 || copy <= 0) return 0;
  std::printf(
      "post of 10,000 files (%.0f KiB text, %d messages): peak heap %.0f KiB = %.3f of "
      "the text; 1,000 files: %.0f KiB\n",
      large.text / 1024.0, large.messages, large.peak / 1024.0,
      static_cast<double>(large.peak) / static_cast<double>(large.text), small.peak / 1024.0);
  std::printf("post / copy of the text (10,000 files): %.2fx\n", post / copy);
  return 0;
}
