// Loading the main configuration (program directory + program name + ".CFG")
// into Settings, and its binary form (".BIN") used with /BC while its stamp
// equals the text file's. What the text holds that is wrong is shown with
// the file and line it comes from (config/config_problem.h).
#pragma once

#include <string>
#include <vector>

#include "config/config_problem.h"
#include "config/settings.h"
#include "platform/host.h"
#include "util/binary_io.h"
#include "util/console.h"

namespace orvane {

// The settings of `program_base` (program directory + program name) + ".CFG",
// or with kWhileCurrent of its ".BIN" while that carries the text's stamp;
// the text is then stored anew after it was parsed, unless it gave a
// warning. Every warning and error is shown on the console; the warnings
// shown are added to `warnings` (when given) for the log, and set *warned,
// as does "Warning: can not save binary configuration". Ends the run
// through FatalError when the text cannot be opened, and with exit code 1
// after the problems when one of them is an error.
Settings LoadMainConfig(Host& host, Console& console, std::string_view program_base,
                        StoredForm stored, bool* warned,
                        std::vector<std::string>* warnings = nullptr);

// The path of the text LoadMainConfig reads, and of its binary form.
std::string MainConfigPath(std::string_view program_base);
std::string MainConfigBinPath(std::string_view program_base);

// The text of the main configuration read as LoadMainConfig reads it, for a
// check that changes nothing: no binary form is read or written, nothing is
// shown and nothing ends the run. False when the text cannot be opened.
bool ReadMainConfigText(Host& host, std::string_view program_base, Settings* settings,
                        ConfigProblems* problems);

}  // namespace orvane
