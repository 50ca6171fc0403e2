// Filing many files into one area: N entries, each with a 3-line
// description file, appended to one FILES.BBS with RemoveListEntry before
// each, as the pipeline does. N = 1,000 and 10,000; the ratio of the wall
// times shows how the cost grows (target: at most 11x for 10x the files).
// The "Reread" variant makes the run forget what it knows of the list before
// every removal, so that each one reads the whole list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_scratch.h"
#include "lists/descriptions.h"
#include "lists/file_lists.h"
#include "platform/posix_host.h"
#include "ratio_reporter.h"
#include "util/console.h"
#include "util/files.h"
#include "util/temp_file.h"
#include "util/text.h"
#include "util/text_file.h"

namespace {

namespace fs = std::filesystem;

using orvane::bench::Scratch;

enum class Memory { kKept, kForgotten };

// Files N entries; false when the list does not come out as expected.
bool FileEntries(int n, Memory memory, benchmark::State& state) {
  state.PauseTiming();
  Scratch scratch("list", {"TEMP", "AREA"});
  auto host = orvane::MakePosixHost();
  orvane::Settings settings;
  settings.tempdir = scratch.Sub("TEMP") + "/";
  settings.longdescstr = orvane::Spaces(13);
  orvane::TempNames temp_names(*host);
  auto lists = std::make_unique<orvane::FileLists>(*host, settings, temp_names);
  const std::string list = scratch.Sub("AREA") + "/" + orvane::kFileListName;
  const std::string desc = settings.tempdir + "FILE_ID.DIZ";
  orvane::TextWriter create(*host);
  create.Create(list);
  create.Close();
  state.ResumeTiming();

  const std::string first = "The first line of the description of ";
  const std::string second = "a second line with a few more words in it";
  const std::string third = "and a third one, ending the description.";
  char name[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(name, sizeof(name), "F%07d.ZIP", i);
    orvane::TextWriter out(*host);
    if (!out.Create(desc)) return false;
    out.WriteLine(first + name);
    out.WriteLine(second);
    out.WriteLine(third);
    out.Close();
    if (memory == Memory::kForgotten) {
      lists = std::make_unique<orvane::FileLists>(*host, settings, temp_names);
    }
    lists->RemoveEntry(name, list);
    lists->AddEntry(name, orvane::ReadDescriptionFile(*host, desc), list);
    orvane::ForceDelete(*host, desc);  // as after each filed TIC
  }

  state.PauseTiming();
  // Three lines of 13 columns, the text and CR LF per entry.
  const uintmax_t entry = 3 * (13 + 2) + first.size() + 12 + second.size() + third.size();
  const bool ok = fs::file_size(list) == static_cast<uintmax_t>(n) * entry;
  state.ResumeTiming();
  return ok;
}

void BM_FileEntries(benchmark::State& state) {
  for (auto _ : state) {
    if (!FileEntries(static_cast<int>(state.range(0)), Memory::kKept, state)) {
      state.SkipWithError("the list did not come out as expected");
    }
  }
}
BENCHMARK(BM_FileEntries)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void BM_FileEntriesReread(benchmark::State& state) {
  for (auto _ : state) {
    if (!FileEntries(static_cast<int>(state.range(0)), Memory::kForgotten, state)) {
      state.SkipWithError("the list did not come out as expected");
    }
  }
}
BENCHMARK(BM_FileEntriesReread)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return orvane::RunWithRatios(argc, argv, [](const orvane::RatioReporter& r) {
    std::printf("\nGrowth from 1,000 to 10,000 entries (target: at most 11x)\n");
    for (const char* bench : {"BM_FileEntries", "BM_FileEntriesReread"}) {
      r.PrintRatio(bench, std::string(bench) + "/1000/", std::string(bench) + "/10000/");
    }
  });
}
