/*
 * Sends one error text to the console, then to the log.
 */
#include "tic/tic_report.h"

#include "run/run_context.h"

namespace orvane {

void ReportError(RunContext& run, const std::string& text) {
  run.console.Line(text);
  run.console.Line();
  run.WriteLog('!', text);
}

}  // namespace orvane
