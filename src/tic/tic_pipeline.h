// Every TIC of the inbound directory from arrival to one of its ends: filed
// into its area, rejected to badfiles (or deleted), or left in place.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

struct RunContext;

// A TIC that is being filed carries this name ("X.TIC" becomes "X.TI$")
// until its last step is done; the next run finishes what a run ending on
// the way left.
std::string FilingMarkerName(std::string_view tic_name);
bool IsFilingMarker(std::string_view tic_name);

// Processes every "*.ti$" and then every "*.tic" among the ordinary files of `inbound`.
void ScanInbound(RunContext& run, std::string_view inbound);
// Processes one TIC of the inbound directory.
void ProcessTic(RunContext& run, std::string_view inbound, std::string_view tic_name);

}  // namespace orvane
