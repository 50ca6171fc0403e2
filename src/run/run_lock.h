// One run at a time on a station: cron and a mailer hook may start pelmark
// together, and two runs must not both work on the inbound and the lists.
// A run holds an exclusive lock on a file beside its configuration until it
// ends; the kernel releases it when a run crashes.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"
#include "util/temp_file.h"

namespace orvane {

class RunLock {
 public:
  explicit RunLock(Host& host) : host_(host), file_(host) {}
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Takes the lock, waiting up to `wait_seconds` for a run that holds it.
  // False when it stays held or the lock file cannot be opened; `reason`
  // then says why.
  bool Acquire(const std::string& path, int wait_seconds, std::string* reason);

 private:
  Host& host_;
  ScopedFile file_;  // held while the lock is
};

// The lock file of the program `program_name` in `program_dir`.
std::string RunLockPath(std::string_view program_dir, std::string_view program_name);

// The wait for another run: 600 seconds, or ORVANE_LOCK_WAIT when set.
int RunLockWaitSeconds(Host& host);

}  // namespace orvane
