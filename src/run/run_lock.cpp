#include "run/run_lock.h"

#include "util/format.h"

namespace orvane {

bool RunLock::Acquire(const std::string& path, int wait_seconds, std::string* reason) {
  if (file_.Open(path, OpenMode::kReadWrite) != kDosOk &&
      file_.Open(path, OpenMode::kCreate) != kDosOk) {
    *reason = "Can not open lock file " + path;
    return false;
  }
  // Poll rather than block, so that the wait has an end.
  for (int waited_ms = 0;; waited_ms += 250) {
    DosError error = host_.Lock(file_.get());
    if (error == kDosOk) return true;
    // Only access denied means that another run holds the lock; any other error ends the wait at
    // once.
    if (error != kDosAccessDenied) {
      file_.Close();
      *reason = "Can not lock " + path;
      return false;
    }
    // Tested after the attempt, so a wait of 0 still tries once and 1 second gives five tries.
    if (waited_ms >= wait_seconds * 1000) break;
    host_.SleepMs(250);
  }
  file_.Close();
  *reason = "Another run of this station holds " + path + " (waited " + DecimalText(wait_seconds) +
            " seconds)";
  return false;
}

std::string RunLockPath(std::string_view program_dir, std::string_view program_name) {
  return std::string(program_dir) + std::string(program_name) + ".LCK";
}

int RunLockWaitSeconds(Host& host) {
  bool found = false;
  std::string value = host.GetEnv("ORVANE_LOCK_WAIT", &found);
  if (found) {
    // An unreadable or negative value falls back to the default.
    if (auto parsed = ParseNumber(value); parsed && *parsed >= 0) return *parsed;
  }
  return 600;
}

}  // namespace orvane
