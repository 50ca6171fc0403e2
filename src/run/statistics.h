// The statistics block at the end of a run, on the console and in the log.
#pragma once

namespace orvane {

struct RunContext;

// "No TIC's found", or the counts of processed TICs, new areas and errors,
// and the runtime.
void ReportStatistics(RunContext& run);

}  // namespace orvane
