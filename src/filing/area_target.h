// The area a TIC's file goes into: its directory, found in the area table
// or made with a new area, and the move of the file into it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "areas/area_creation.h"
#include "areas/area_table.h"
#include "platform/host.h"
#include "report/reporter.h"
#include "report/run_stats.h"

namespace orvane {

// The area directories a run has found or made: each is looked at for the
// first TIC filed into it, not for every one. An archiver may have changed
// anything; after one ran, every directory is looked at again.
class SeenAreaDirs {
 public:
  bool Has(const std::string& dir) const { return dirs_.count(dir) != 0; }
  void Add(const std::string& dir) { dirs_.insert(dir); }
  void Forget() { dirs_.clear(); }

 private:
  std::unordered_set<std::string> dirs_;
};

// The directory of the area `tag` with its separator, made when missing
// (an unknown area is created at `place`), unless `seen` holds it. "" after
// the error is shown when there is none to file into: an area without a
// directory in AREAS.CFG would file into the root, and one too long for the
// host into a cut path.
std::string AreaTargetDir(Host& host, Reporter& reporter, RunStats& stats, AreaTable& areas,
                          const NewAreaPlace& place, std::string_view tag, SeenAreaDirs& seen);

// Moves the file `from` to `to` in its area, replacing a file of that name
// in one step, so that no moment leaves the area without either. A
// read-only file of that name is not replaced, as DOS would refuse to delete
// it. An area on another file system is reached by a copy. False when the
// file could not be moved; it is then where it was.
bool MoveIntoArea(Host& host, const std::string& from, const std::string& to);

}  // namespace orvane
