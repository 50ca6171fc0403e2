// The station's own places, looked at before a run takes its lock or makes
// anything. The files the program keeps beside its configuration (the
// journals and the MSGID record, each with its rewrite, and the lock) and the hub's
// outgoing TIC directory with its TICs and plans are the program's alone:
// a link there, or an entry of another kind, would have the run create,
// write or hand out a file elsewhere, so it is a start-up error, and nothing
// is made through it. The hatch directory is filed without a sender check,
// so it must be none of the directories others write to or the program
// fills itself, whatever its spelling.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"
#include "platform/host.h"

namespace orvane {

// Checks the station's files of the program `program_name` in `program_dir`
// and the hatch directory, changing nothing: "" when they are fit, else the
// reason for a start-up error, which names the file or both settings.
// `outgoing_type`, when not null, gets what the outgoing TIC directory is.
std::string CheckStationFiles(Host& host, const Settings& settings, std::string_view program_dir,
                              std::string_view program_name, EntryType* outgoing_type = nullptr);

// CheckStationFiles, then makes the outgoing TIC directory of a
// station that forwards, when missing, for the station's user alone. "" on
// success; otherwise the reason for a start-up error, which names the file
// or both settings, and nothing was made.
std::string PrepareStation(Host& host, const Settings& settings, std::string_view program_dir,
                           std::string_view program_name);

}  // namespace orvane
