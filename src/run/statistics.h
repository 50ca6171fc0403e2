// The statistics block at the end of a run, on the console and in the log.
#pragma once

#include "platform/host.h"
#include "report/reporter.h"
#include "report/run_stats.h"

namespace orvane {

// "No TIC's found", or the counts of processed TICs, new areas and errors,
// and the runtime; stats.end_time is taken here.
void ReportStatistics(Host& host, Reporter& reporter, RunStats& stats);

}  // namespace orvane
