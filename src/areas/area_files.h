// AREAS.CFG and AREAS.BIN beside the program, area lookup with autocreation,
// and the saving of new areas at the end of a run.
#pragma once

#include <string>
#include <string_view>

#include "areas/area_table.h"
#include "platform/host.h"

namespace orvane {

struct RunContext;

// The area list and its binary form, both beside the program.
std::string AreasCfgPath(const RunContext& run);
std::string AreasBinPath(const RunContext& run);

// Fills run.areas from AREAS.BIN (with /BC, stamps equal) or AREAS.CFG and
// prints and logs the load report.
void LoadAreas(RunContext& run);
// Reads AREAS.CFG lines into the table; false when it cannot be opened.
bool ReadAreasCfg(Host& host, AreaTable& table, std::string_view path);
// The directory of an upper-cased tag (at most 50 characters), whole,
// creating the area under filebase when it is unknown (counted, printed and
// logged, its directory made and its line appended to AREAS.CFG). An unknown
// tag whose directory would be longer than the host takes is not created;
// that directory comes back for the caller to refuse.
std::string FindOrCreateArea(RunContext& run, std::string_view tag);
// Dots removed, 11 characters kept, a period after the eighth.
std::string AreaDirName(std::string_view tag);
// Appends the new areas to AREAS.CFG, each directory as it is spelled on
// disk (OnDiskPath), creating the file when it is missing and there is a line
// to write; false when the file cannot be opened. An area whose tag would not
// read back as itself (empty, or holding a blank) gets no line.
bool SaveNewAreas(Host& host, const AreaTable& table, std::string_view path);

}  // namespace orvane
