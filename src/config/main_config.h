// Loading the main configuration (program directory + program name + ".CFG")
// into Settings, and its binary form (".BIN") used with /BC while its stamp
// equals the text file's.
#pragma once

#include <string>

#include "config/settings.h"

namespace orvane {

struct RunContext;

// Fills run.settings. Ends the run through FatalError when the text cannot be
// opened; may print "Warning: can not save binary configuration" and set
// run.flags.blank_line_pending.
void LoadMainConfig(RunContext& run);

}  // namespace orvane
