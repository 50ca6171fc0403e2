// How the pipeline reports that a TIC failed.
#pragma once

#include <string>

namespace orvane {

struct RunContext;

// An error line on the console, followed by an empty line, and in the log
// with class "!".
void ReportError(RunContext& run, const std::string& text);

}  // namespace orvane
