// pelmark for crash tests: the real run on a host that ends the process at
// its k-th changing call (ORVANE_CRASH_AT=k), as a power cut or a kill would.
// With ORVANE_COUNT_CALLS set, a run that ends normally prints on standard
// error how many changing calls it made.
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
  int code = orvane::RunMain(argc, argv, host);
  if (std::getenv("ORVANE_COUNT_CALLS")) {
    std::fprintf(stderr, "changing calls: %d\n", host.changing_calls());
  }
  return code;
}
