// Every TIC of the inbound directory from arrival to one of its ends: filed
// into its area, rejected to badfiles (or deleted), or left in place.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

struct RunContext;
class FilingJournal;

// Processes every "*.tic" among the ordinary files of `inbound`, after
// reading the filing journal beside the program (tic/filing_journal.h).
void ScanInbound(RunContext& run, std::string_view inbound);
// Processes one TIC of the inbound directory; `journal` holds what earlier
// runs left unfinished and records this TIC's filing while it is under way.
void ProcessTic(RunContext& run, FilingJournal& journal, std::string_view inbound,
                std::string_view tic_name);

}  // namespace orvane
