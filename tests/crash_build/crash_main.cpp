// pelmark for crash tests: the real run on a host that ends the process at
// its k-th changing call (ORVANE_CRASH_AT=k), as a power cut or a kill would.
// With ORVANE_COUNT_CALLS set, a run that ends normally prints on standard
// error how many changing calls it made. With ORVANE_DAYS_AHEAD=n the run's
// clock reads n days later, for what the program does with the age of files.
#include <cstdio>
#include <cstdlib>

#include "platform/posix_host.h"
#include "platform/process_info.h"
#include "run/run_sequence.h"
#include "support/fault_host.h"

int main(int argc, char** argv) {
  orvane::PrepareProcess();
  std::unique_ptr<orvane::Host> posix = orvane::MakePosixHost();
  orvane::FaultHost host(*posix, orvane::FaultHost::ConsoleMode::kCaptureAndPrint);
  if (const char* k = std::getenv("ORVANE_CRASH_AT")) host.CrashAtChangingCall(std::atoi(k));
  if (const char* days = std::getenv("ORVANE_DAYS_AHEAD")) {
    host.ShiftClock(std::atoll(days) * 86400);
  }
  int code = orvane::RunMain(argc, argv, host);
  if (std::getenv("ORVANE_COUNT_CALLS")) {
    std::fprintf(stderr, "changing calls: %d\n", host.changing_calls());
  }
  return code;
}
