/*
 * Resolves an area to a usable directory, checking it before anything is created on disk.
 */
#include "tic/area_target.h"

#include "areas/area_files.h"
#include "run/run_context.h"
#include "tic/tic_report.h"
#include "util/files.h"

namespace orvane {

bool PrepareAreaDir(RunContext& run, std::string_view tag, std::string* dir) {
  *dir = FindOrCreateArea(run, tag);
  if (dir->empty()) {
    ReportError(run, "No directory for area...");
    return false;
  }
  // Added before the length check, so the separator counts towards kMaxHostPath.
  AddBackslash(*dir);
  if (dir->size() > kMaxHostPath) {
    ReportError(run, "Area directory too long...");
    return false;
  }
  if (!DirExists(run.host, *dir)) MakeDirTree(run.host, *dir);
  return true;
}

}  // namespace orvane
