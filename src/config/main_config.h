// Loading the main configuration (program directory + program name + ".CFG")
// into Settings, and its binary form (".BIN") used with /BC while its stamp
// equals the text file's.
#pragma once

#include <string>

#include "config/settings.h"
#include "platform/host.h"
#include "util/binary_io.h"
#include "util/console.h"

namespace orvane {

// The settings of `program_base` (program directory + program name) + ".CFG",
// or with kWhileCurrent of its ".BIN" while that carries the text's stamp;
// the text is then stored anew after it was parsed. Ends the run through
// FatalError when the text cannot be opened or a setting is refused; may
// print "Warning: can not save binary configuration" and then sets *warned.
Settings LoadMainConfig(Host& host, Console& console, std::string_view program_base,
                        StoredForm stored, bool* warned);

}  // namespace orvane
