// Every TIC of the inbound directory from arrival to one of its ends: filed
// into its area, rejected to badfiles (or deleted), or left in place.
#pragma once

#include <string_view>

namespace orvane {

struct RunContext;

// Processes every "*.tic" among the ordinary files of `inbound`.
void ScanInbound(RunContext& run, std::string_view inbound);
// Processes one TIC of the inbound directory.
void ProcessTic(RunContext& run, std::string_view inbound, std::string_view tic_name);

}  // namespace orvane
