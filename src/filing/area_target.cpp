#include "filing/area_target.h"

#include "util/file_move.h"
#include "util/files.h"

namespace orvane {

std::string AreaTargetDir(Host& host, Reporter& reporter, RunStats& stats, AreaTable& areas,
                          const NewAreaPlace& place, std::string_view tag, SeenAreaDirs& seen) {
  std::string dir = FindOrCreateArea(host, reporter, stats, areas, place, tag);
  if (dir.empty()) {
    reporter.Error("No directory for area...");
    return {};
  }
  AddBackslash(dir);
  if (dir.size() > kMaxHostPath) {
    reporter.Error("Area directory too long...");
    return {};
  }
  if (seen.Has(dir)) return dir;
  // One that cannot be made is named with the reason; the move that follows
  // fails, and the TIC and its file wait in the inbound.
  if (!DirExists(host, dir)) {
    const std::string spelled = SpelledAreaDir(dir, place.filebase);
    const std::string reason = MakeDirTreeOrReason(host, spelled);
    if (!reason.empty()) {
      reporter.LineAndLog(Reporter::kErrorClass,
                          "Can not make directory " + spelled + " (" + reason + ")");
      return dir;
    }
  }
  seen.Add(dir);
  return dir;
}

bool MoveIntoArea(Host& host, const std::string& from, const std::string& to) {
  // Mostly the name is new to the area; a rename refused for an existing
  // target finds out that it is not.
  DosError error = MoveFile(host, from, to, MoveTarget::kMustBeNew);
  if (error != kDosAccessDenied) return error == kDosOk;
  DirEntry existing;
  if (host.Stat(to, &existing) != kDosOk) return false;
  if ((existing.attributes & (kAttrReadOnly | kAttrDirectory)) != 0) return false;
  return MoveFile(host, from, to, MoveTarget::kReplaceExisting) == kDosOk;
}

}  // namespace orvane
