// pelmark for crash tests: the real run on a host that ends the process at
// its k-th changing call (ORVANE_CRASH_AT=k), as a power cut or a kill would.
// With ORVANE_COUNT_CALLS set, a run that ends normally prints on standard
// error how many changing calls it made. With ORVANE_DAYS_AHEAD=n the run's
// clock reads n days later, for what the program does with the age of files;
// with ORVANE_SKIP_WAITS set, a wait (for a busy node) returns at once, so
// that many runs meeting a busy node take no time.
#include <cstdio>
#include <cstdlib>

#include "platform/posix_host.h"
#include "platform/process_info.h"
#include "run/run_sequence.h"
#include "support/fault_host.h"

namespace {

class CrashHost : public orvane::FaultHost {
 public:
  CrashHost(orvane::Host& inner, bool skip_waits)
      : FaultHost(inner, ConsoleMode::kCaptureAndPrint), skip_waits_(skip_waits) {}
  void SleepMs(int milliseconds) override {
    if (!skip_waits_) FaultHost::SleepMs(milliseconds);
  }

 private:
  bool skip_waits_;
};

}  // namespace

int main(int argc, char** argv) {
  orvane::PrepareProcess();
  std::unique_ptr<orvane::Host> posix = orvane::MakePosixHost();
  CrashHost host(*posix, std::getenv("ORVANE_SKIP_WAITS") != nullptr);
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
