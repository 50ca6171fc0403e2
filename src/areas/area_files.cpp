#include "areas/area_files.h"

#include <algorithm>
#include <string>

#include "areas/areas_bin.h"
#include "util/binary_io.h"
#include "run/run_context.h"
#include "util/files.h"
#include "util/format.h"
#include "util/runtime_error.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

// Room for a directory longer than the host takes: seen whole, it is refused
// for its TICs instead of being cut into another directory.
constexpr std::size_t kLineCapacity = 1024;

// The whole of AREAS.BIN. Not opening it is fatal; a read error after
// opening is a runtime error; a file larger than any valid image is damaged.
std::string ReadBinFile(RunContext& run, const std::string& path) {
  std::string image;
  DosError read_error = kDosOk;
  switch (ReadWholeFileBytes(run.host, path, kMaxAreasBinSize, &image, &read_error)) {
    case BytesRead::kOk: break;
    case BytesRead::kCannotOpen: FatalError(run.console, "Can not open file " + path);
    case BytesRead::kReadError: RaiseRuntimeError(read_error);
    case BytesRead::kTooLarge: FatalError(run.console, "Invalid binary config file " + path);
  }
  return image;
}

void LoadBinFile(RunContext& run, const std::string& path) {
  std::string image = ReadBinFile(run, path);
  if (ReadAreasBin(image, &run.areas) != AreasBinCheck::kOk) {
    FatalError(run.console, "Invalid binary config file " + path);
  }
}

// Writes the table and gives the file the stamp of the text it was made
// from, which is what marks it current for the next run.
void WriteBinFile(RunContext& run, const std::string& path, const FileStamp& cfg_stamp) {
  Host& host = run.host;
  std::string image;
  if (!AreasBinImage(run.areas, &image)) {
    // Not written, the text is read again next time, as for the main
    // configuration.
    run.console.Line("Warning: can not save binary configuration");
    return;
  }
  WriteStoredTable(host, run.console, path, image, cfg_stamp);
}

// An area without a directory would file into the root; its TICs are
// refused, and the sysop hears of it as the table loads.
void WarnOfAreasWithoutDirectory(RunContext& run) {
  for (const AreaRecord& record : run.areas.records()) {
    if (!record.directory.empty()) continue;
    std::string text = "Warning: no directory for area " + record.tag;
    run.console.Line(text);
    run.WriteLog('!', text);
  }
}

void ReportLoad(RunContext& run) {
  // Under a sanitizer or a heap that hands memory back, the figure can come
  // out below zero; the load never frees memory of its own.
  int64_t taken = std::max<int64_t>(0, run.stats.free_memory - run.host.FreeMemory());
  std::string bytes = DecimalText(taken);
  run.console.Line("Area definitions: " + bytes + " bytes");
  run.console.Line();
  run.WriteLog('-', DecimalText(static_cast<int64_t>(run.areas.records().size())) +
                        " area(s) loaded (" + bytes + " bytes)");
}

}  // namespace

bool ReadAreasCfg(Host& host, AreaTable& table, std::string_view path) {
  TextReader reader(host);
  if (!reader.Open(path)) return false;
  std::string line;
  while (reader.ReadLine(&line, kLineCapacity)) {
    CutComment(line);
    Trim(line);
    if (line.empty()) continue;
    UpCaseInPlace(line);
    std::string tag = ExtractWord(1, line, Blanks());
    // Everything after the tag is the directory, blanks inside it included.
    std::string directory = TrimCopy(std::string_view(line).substr(tag.size()));
    table.AddArea(tag, directory, false);
  }
  reader.Close();
  return true;
}

std::string AreasCfgPath(const RunContext& run) { return run.program_dir + "AREAS.CFG"; }

std::string AreasBinPath(const RunContext& run) { return run.program_dir + "AREAS.BIN"; }

void LoadAreas(RunContext& run) {
  const std::string cfg_path = AreasCfgPath(run);
  const std::string bin_path = AreasBinPath(run);
  const bool use_binary = run.flags.use_binary_config;
  FileStamp cfg_stamp;
  FileStamp bin_stamp;
  if (use_binary) {
    cfg_stamp = FileTimeOf(run.host, cfg_path);
    bin_stamp = FileTimeOf(run.host, bin_path);
  }
  run.areas.Clear();
  // Two missing files have equal stamps too; the stored form is then asked
  // for and found missing.
  if (use_binary && cfg_stamp == bin_stamp) {
    LoadBinFile(run, bin_path);
  } else {
    ReadAreasCfg(run.host, run.areas, cfg_path);
    if (use_binary) WriteBinFile(run, bin_path, cfg_stamp);
  }
  WarnOfAreasWithoutDirectory(run);
  ReportLoad(run);
}

}  // namespace orvane
