// Whether an area tag that the station does not know may make its area. The
// tag comes from a TIC, that is from whoever sent it, and the directory made
// for it takes the files that the TIC's REPLACES deletes; so it must be a
// directory of its own below filebase and never one of the station's own.
// Areas written into AREAS.CFG are the sysop's choice and are not checked.
#pragma once

#include <string_view>

#include "config/settings.h"
#include "platform/host.h"

namespace orvane {

// False for a tag that holds a control byte (below 32, or 127), whose
// directory name (AreaDirName) comes out empty, or whose directory under
// filebase would not lie strictly below filebase, or would be (or lie above)
// the inbound, badfiles, tempdir, the hatch directory, the outbound, pktdir,
// netmaildir, the log's directory or `program_dir`.
bool NewAreaTagIsSafe(Host& host, const Settings& settings, std::string_view program_dir,
                      std::string_view tag);

}  // namespace orvane
