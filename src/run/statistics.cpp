#include "run/statistics.h"

#include <string>

#include "run/run_context.h"
#include "util/format.h"

namespace orvane {

void ReportStatistics(RunContext& run) {
  Console& console = run.console;
  RunStats& stats = run.stats;
  if (stats.tics_found == 0) {
    console.Line("No TIC's found");
    run.WriteLog('#', "No TIC's found");
    return;
  }
  run.WriteLog('@', "");
  std::string found = DecimalText(stats.tics_found);
  console.Line("Inbound files processed: " + found);
  run.WriteLog('&', "Files processed: " + found);
  if (stats.new_areas > 0) {
    std::string areas = DecimalText(stats.new_areas);
    console.Line("New areas created: " + areas);
    run.WriteLog('#', "New areas created: " + areas);
  }
  int32_t errors = stats.tics_found - stats.files_done;
  if (errors != 0) {
    std::string text = DecimalText(errors);
    console.Line("Errors found: " + text);
    run.WriteLog('!', "Errors found: " + text);
  }
  stats.end_time = NowSeconds(run.Now());
  if (stats.new_areas > 0 || errors != 0) console.Line();
  console.Line("Total runtime: " + DecimalText(static_cast<int64_t>(stats.end_time) -
                                               static_cast<int64_t>(stats.start_time)) +
               " seconds");
}

}  // namespace orvane
