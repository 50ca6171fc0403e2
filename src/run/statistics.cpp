/*
 * Ends a run with a summary drawn from its counters: console and log both get the counts, the
 * runtime goes to the console alone.
 */
#include "run/statistics.h"

#include <string>

#include "util/format.h"

namespace orvane {

void ReportStatistics(Host& host, Reporter& reporter, RunStats& stats) {
  Console& console = reporter.console();
  if (stats.tics_found == 0) {
    // With no TIC the summary stops here, so no runtime is shown and stats.end_time stays unset by
    // this call.
    reporter.LineAndLog('#', "No TIC's found");
    return;
  }
  reporter.Log('@', "");
  std::string found = DecimalText(stats.tics_found);
  console.Line("Inbound files processed: " + found);
  reporter.Log('&', "Files processed: " + found);
  if (stats.new_areas > 0) {
    std::string areas = DecimalText(stats.new_areas);
    console.Line("New areas created: " + areas);
    reporter.Log('#', "New areas created: " + areas);
  }
  // Errors are not counted but derived: 5 found and 3 done give 2.
  int32_t errors = stats.tics_found - stats.files_done;
  if (errors != 0) {
    std::string text = DecimalText(errors);
    console.Line("Errors found: " + text);
    reporter.Log('!', "Errors found: " + text);
  }
  stats.end_time = NowSeconds(host.Now());
  if (stats.new_areas > 0 || errors != 0) console.Line();
  // Widened before subtracting, so a clock set back 3 seconds shows as -3.
  console.Line(
      "Total runtime: " +
      DecimalText(static_cast<int64_t>(stats.end_time) - static_cast<int64_t>(stats.start_time)) +
      " seconds");
}

}  // namespace orvane
