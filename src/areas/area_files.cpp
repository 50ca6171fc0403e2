#include "areas/area_files.h"

#include <algorithm>
#include <string>

#include "areas/areas_bin.h"
#include "util/binary_io.h"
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
std::string ReadBinFile(Host& host, Console& console, const std::string& path) {
  std::string image;
  DosError read_error = kDosOk;
  switch (ReadWholeFileBytes(host, path, kMaxAreasBinSize, &image, &read_error)) {
    case BytesRead::kOk:
      break;
    case BytesRead::kCannotOpen:
      FatalError(console, "Can not open file " + path);
    case BytesRead::kReadError:
      RaiseRuntimeError(read_error);
    case BytesRead::kTooLarge:
      FatalError(console, "Invalid binary config file " + path);
  }
  return image;
}

void LoadBinFile(Host& host, Console& console, const std::string& path, AreaTable* areas) {
  std::string image = ReadBinFile(host, console, path);
  if (ReadAreasBin(image, areas) != AreasBinCheck::kOk) {
    FatalError(console, "Invalid binary config file " + path);
  }
}

void WriteBinFile(Host& host, Console& console, const AreaTable& areas, const std::string& path,
                  const FileStamp& cfg_stamp) {
  std::string image;
  if (!AreasBinImage(areas, &image)) {
    // Not written, the text is read again next time, as for the main
    // configuration.
    console.Alert(kStoredFormNotSaved);
    return;
  }
  WriteStoredTable(host, console, path, image, cfg_stamp);
}

// An area without a directory would file into the root; its TICs are
// refused, and the sysop hears of it as the table loads.
void WarnOfAreasWithoutDirectory(Reporter& reporter, const AreaTable& areas) {
  for (const AreaRecord& record : areas.records()) {
    if (!record.directory.empty()) continue;
    reporter.LineAndLog('!', "Warning: no directory for area " + record.tag);
  }
}

void ReportLoad(Host& host, Reporter& reporter, const AreaTable& areas,
                int64_t free_memory_at_start) {
  // Under a sanitizer or a heap that hands memory back, the figure can come
  // out below zero; the load never frees memory of its own.
  int64_t taken = std::max<int64_t>(0, free_memory_at_start - host.FreeMemory());
  std::string bytes = DecimalText(taken);
  reporter.Line("Area definitions: " + bytes + " bytes");
  reporter.Line();
  reporter.Log('-', DecimalText(static_cast<int64_t>(areas.records().size())) +
                        " area(s) loaded (" + bytes + " bytes)");
}

}  // namespace

bool ForEachAreaLine(Host& host, std::string_view path, const AreaLineVisitor& take) {
  TextReader reader(host);
  if (!reader.Open(path)) return false;
  std::string line;
  int number = 0;
  while (reader.ReadLine(&line, kLineCapacity)) {
    ++number;
    // A byte-order mark that an editor put at the start is no tag.
    SkipByteOrderMark(number, line);
    CutComment(line);
    Trim(line);
    if (line.empty()) continue;
    UpCaseInPlace(line);
    std::string tag = ExtractWord(1, line, Blanks());
    // Everything after the tag is the directory, blanks inside it included.
    std::string directory = TrimCopy(std::string_view(line).substr(tag.size()));
    take(number, tag, directory);
  }
  reader.Close();
  return true;
}

bool ReadAreasCfg(Host& host, AreaTable& table, std::string_view path) {
  return ForEachAreaLine(host, path,
                         [&](int, const std::string& tag, const std::string& directory) {
                           table.AddArea(tag, directory, AreaOrigin::kListed);
                         });
}

bool ReadAreasInFileOrder(Host& host, std::string_view path, std::vector<AreaRecord>* areas) {
  areas->clear();
  AreaTable seen;
  return ForEachAreaLine(host, path,
                         [&](int, const std::string& tag, const std::string& directory) {
                           if (seen.AddArea(tag, {}, AreaOrigin::kListed)) {
                             areas->push_back({tag, directory, false});
                           }
                         });
}

std::string AreasCfgPath(std::string_view program_dir) {
  return std::string(program_dir) + "AREAS.CFG";
}

std::string AreasBinPath(std::string_view program_dir) {
  return std::string(program_dir) + "AREAS.BIN";
}

AreaTable LoadAreas(Host& host, Reporter& reporter, std::string_view program_dir, StoredForm stored,
                    int64_t free_memory_at_start) {
  const std::string cfg_path = AreasCfgPath(program_dir);
  const std::string bin_path = AreasBinPath(program_dir);
  const bool use_binary = stored == StoredForm::kWhileCurrent;
  FileStamp cfg_stamp;
  FileStamp bin_stamp;
  if (use_binary) {
    cfg_stamp = FileTimeOf(host, cfg_path);
    bin_stamp = FileTimeOf(host, bin_path);
  }
  AreaTable areas;
  // Two missing files have equal stamps too; the stored form is then asked
  // for and found missing.
  if (use_binary && cfg_stamp == bin_stamp) {
    LoadBinFile(host, reporter.console(), bin_path, &areas);
  } else {
    ReadAreasCfg(host, areas, cfg_path);
    if (use_binary) WriteBinFile(host, reporter.console(), areas, bin_path, cfg_stamp);
  }
  WarnOfAreasWithoutDirectory(reporter, areas);
  ReportLoad(host, reporter, areas, free_memory_at_start);
  return areas;
}

}  // namespace orvane
