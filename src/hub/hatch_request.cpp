#include "hub/hatch_request.h"

#include "tic/tic_fields.h"
#include "util/error_text.h"
#include "util/file_move.h"
#include "util/files.h"
#include "util/format.h"
#include "util/temp_file.h"

namespace orvane {

namespace {

constexpr std::size_t kCopyBlock = 256 * 1024;
// Hidden names no search for TICs finds; one a killed run left is replaced.
constexpr std::string_view kFileCopyName = ".orvane-hatch.$$$";
constexpr std::string_view kTicCopyName = ".orvane-hatch-tic.$$$";
// TIC names tried before the hatch gives up.
constexpr int kNameTries = 1000;

std::string Why(DosError error) { return ErrorMessage(error); }

// The sysop's file's bytes into `copy`, written through to the disk, with
// its stamp.
DosError CopyHatchFile(Host& host, std::string_view from, const std::string& copy) {
  ScopedFile in(host);
  FileHandle handle = kNoHandle;
  DirEntry source;
  DosError error = host.OpenRegular(from, &handle, &source);
  if (error != kDosOk) return error;
  in.Adopt(handle);
  ForceDelete(host, copy);
  ScopedFile out(host);
  error = out.Open(copy, OpenMode::kCreate);
  if (error != kDosOk) return error;
  error = CopyRest(host, in.get(), out.get(), kCopyBlock);
  if (error == kDosOk) error = host.Sync(out.get());
  const DosError closed = out.Close();
  if (error == kDosOk) error = closed;
  // The stamp the sysop's file had when it was opened.
  if (error == kDosOk) host.SetStamp(copy, source.stamp);
  return error;
}

}  // namespace

std::string HatchTicText(const HatchRequest& request, std::string_view name) {
  std::string text = "Area " + request.area + "\r\nFile " + std::string(name) + "\r\n";
  if (!request.desc.empty()) text += "Desc " + request.desc + "\r\n";
  for (const std::string& line : request.ldesc) text += "LDesc " + line + "\r\n";
  if (!request.replaces.empty()) text += "Replaces " + request.replaces + "\r\n";
  return text;
}

std::string CheckHatchFile(Host& host, const HatchRequest& request) {
  DirEntry entry;
  if (host.Stat(request.file, &entry) != kDosOk)
    return "--hatch " + request.file + ": no such file";
  FileHandle handle = kNoHandle;
  DirEntry opened;
  if (host.OpenRegular(request.file, &handle, &opened) != kDosOk) {
    return "--hatch " + request.file + ": not a regular file";
  }
  host.Close(handle);
  const std::string name(NamePart(host.HostPath(request.file)));
  if (NamesNoInboundFile(name))
    return "--hatch " + request.file + ": a file can not be named " + name;
  return {};
}

std::string PlaceHatch(Host& host, const HatchRequest& request, std::string_view hatch_dir,
                       uint32_t serial, PlacedHatch* placed) {
  const std::string dir(hatch_dir);
  PlacedHatch place;
  place.name = std::string(NamePart(host.HostPath(request.file)));
  place.file = dir + place.name;
  if (EntryExists(host, place.file)) {
    return "the hatch directory holds a file named " + place.name + " already";
  }
  const std::string file_copy = dir + std::string(kFileCopyName);
  DosError error = CopyHatchFile(host, request.file, file_copy);
  if (error == kDosOk) error = host.Rename(file_copy, place.file);
  if (error != kDosOk) {
    ForceDelete(host, file_copy);
    return "can not copy " + request.file + " into " + dir + " (" + Why(error) + ")";
  }
  const std::string tic_copy = dir + std::string(kTicCopyName);
  ForceDelete(host, tic_copy);
  error = host.CreateExclusive(tic_copy, HatchTicText(request, place.name), FileAccess::kEveryone);
  for (int tries = 0; error == kDosOk && tries < kNameTries; ++tries) {
    place.tic = dir + LowerHex(serial + static_cast<uint32_t>(tries), 8) + ".tic";
    error = host.Rename(tic_copy, place.tic);
    // Refused for an existing name: the next serial is tried.
    if (error == kDosAccessDenied && EntryExists(host, place.tic)) {
      error = kDosOk;
      place.tic.clear();
      continue;
    }
    break;
  }
  if (error != kDosOk || place.tic.empty()) {
    ForceDelete(host, tic_copy);
    ForceDelete(host, place.file);
    return "can not write the TIC of " + place.name + " into " + dir + " (" +
           Why(error != kDosOk ? error : kDosAccessDenied) + ")";
  }
  *placed = std::move(place);
  return {};
}

bool SettleHatch(Host& host, const PlacedHatch& placed) {
  if (!FileExists(host, placed.file)) return true;
  if (FileExists(host, placed.tic)) ForceDelete(host, placed.tic);
  ForceDelete(host, placed.file);
  return false;
}

}  // namespace orvane
