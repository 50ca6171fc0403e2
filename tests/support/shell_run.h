// Runs the real pelmark (not a station's link to it) from a directory of the
// test's choice, for the command line that names its station with -C or
// needs none: the program's own directory then plays no part.
#pragma once

#include <string>
#include <string_view>

#include "support/station.h"

namespace orvane::testing {

// "cd DIR && pelmark ARGS" with standard output and error collected and
// standard input on /dev/null. `args` is shell text (quote what needs it).
RunResult RunPelmarkIn(const std::string& dir, std::string_view args);

// The same with standard output into the shell text `output_to` (such as
// "| head -c 10"), which must end the pipeline: only the exit code of
// pelmark is kept, and the output is not collected.
int RunPelmarkInto(const std::string& dir, std::string_view args, std::string_view output_to);

}  // namespace orvane::testing
