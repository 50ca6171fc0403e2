// A node's busy flag in a binkley-style outbound ("nnnnnnnn.bsy"): while it
// stands, the mailer starts no session with the node and so neither reads
// nor rewrites its flow file, and nothing else changes that file. The
// program's flag holds its process id and the word "pelmark"; a flag of the
// program whose process is gone (a killed run) is stale and is removed. Any
// other flag is the mailer's (or another tool's) and is only waited for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// The text of the program's flag: "<pid> pelmark\n". The word tells it from
// a mailer's flag, which may hold a process id of another machine or of
// another process namespace and so is never judged by its id.
std::string BusyFlagText(int pid);
// The process id in a flag of the program, or nullopt for any other text.
std::optional<int> BusyFlagOwner(std::string_view text);

enum class BusyTake {
  kTaken,   // the flag is this run's until Release
  kBusy,    // held by someone else for the whole wait
  kFailed,  // cannot be made or looked at; `error` says why
};

class BusyFlag {
 public:
  BusyFlag(Host& host, std::string path) : host_(host), path_(std::move(path)) {}
  // Removes a flag still held (a runtime error on the way out).
  ~BusyFlag();
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

  // Creates the flag exclusively, making its directory when missing.
  // While another holds it, looks again every `poll_ms` for up to `wait_ms`.
  BusyTake Acquire(int wait_ms, int poll_ms, std::string* error);
  // Removes the flag. False (with `error`) when it cannot be removed; it is
  // then stale for the next run.
  bool Release(std::string* error);
  bool held() const { return held_; }

 private:
  // True when the flag there now is the program's and its process is gone
  // (or is this process, which holds no flag it does not know of).
  bool IsStale();

  Host& host_;
  std::string path_;
  bool held_ = false;
};

}  // namespace orvane
