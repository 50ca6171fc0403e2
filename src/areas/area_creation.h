// The areas a run makes for tags that AREAS.CFG does not know: a directory
// below filebase named after the tag, counted, reported, and recorded in
// AREAS.CFG at once (AREAS.BIN deleted), so that a run ending early leaves
// no area the next run would make anew.
#pragma once

#include <string>
#include <string_view>

#include "areas/area_table.h"
#include "platform/host.h"
#include "report/reporter.h"
#include "report/run_stats.h"

namespace orvane {

// Where new areas go: directories below `filebase` (ending with a
// separator), lines in the AREAS.CFG of `program_dir`.
struct NewAreaPlace {
  std::string filebase;
  std::string program_dir;
};

// The directory of an upper-cased tag (at most 50 characters), whole,
// creating the area when it is unknown (stats.new_areas counted, printed and
// logged, its directory made and its line appended to AREAS.CFG). An unknown
// tag whose directory would be longer than the host takes is not created;
// that directory comes back for the caller to refuse.
std::string FindOrCreateArea(Host& host, Reporter& reporter, RunStats& stats, AreaTable& areas,
                             const NewAreaPlace& place, std::string_view tag);
// Dots removed, 11 characters kept, a period after the eighth.
std::string AreaDirName(std::string_view tag);
// An area's directory as the table holds it (upper case), with the file base
// spelled as the sysop wrote it when it lies below it: how the directory is
// made and named.
std::string SpelledAreaDir(std::string_view dir, std::string_view filebase);
// Appends the new areas to AREAS.CFG, each directory as it is spelled on
// disk (OnDiskPath), creating the file when it is missing and there is a line
// to write; false when the file cannot be opened. An area whose tag would not
// read back as itself (empty, or holding a blank) gets no line.
bool SaveNewAreas(Host& host, const AreaTable& table, std::string_view path);

}  // namespace orvane
