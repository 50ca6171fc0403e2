// The directory a TIC's file is filed into. An area whose directory is
// missing from AREAS.CFG, or too long for the host, is no place to file
// into: filing there would reach the root, or a cut path.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

struct RunContext;

// The area's directory (found, or created under filebase: FindOrCreateArea)
// with its separator, made when missing. False, reported as a TIC error
// ("No directory for area..." or "Area directory too long..."), when the
// area has no directory or one longer than the host takes; the TIC and its
// file then stay in the inbound.
bool PrepareAreaDir(RunContext& run, std::string_view tag, std::string* dir);

}  // namespace orvane
