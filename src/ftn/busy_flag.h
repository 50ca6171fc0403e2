// A node's busy flag in a binkley-style outbound ("nnnnnnnn.bsy"): while it
// stands, the mailer starts no session with the node and so neither reads
// nor rewrites its flow file, and nothing else changes that file. The
// program's flag holds its process id and the word "pelmark"; a flag of the
// program whose process is gone (a killed run) is stale and is removed at
// once. Any other flag is the mailer's (or another tool's) and is waited
// for; one that names no live process is stale once it has stood unchanged
// for long (a mailer killed in a session, a flag of garbage), and is
// removed then. A flag that is no regular file (a link, a directory) is
// never followed, read or removed: the node stays busy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// The text of the program's flag: "<pid> pelmark\n". The word tells it from
// a mailer's flag, which may hold a process id of another machine or of
// another process namespace and so is never judged by its id alone.
std::string BusyFlagText(int pid);
// The process id in a flag of the program, or nullopt for any other text.
std::optional<int> BusyFlagOwner(std::string_view text);

// How long a flag held by another is waited for, and when one is stale.
struct BusyWait {
  int wait_ms = 10000;  // looked at for this long before the node counts as busy
  int poll_ms = 250;    // how often it is looked at meanwhile
  // A flag that is not the program's and names no live process is stale
  // once its stamp is this old.
  int64_t stale_seconds = 3600;
};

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

  // Creates the flag exclusively, making its directory when missing; while
  // another holds it, looks again as `wait` says, removing a stale flag.
  BusyTake Acquire(const BusyWait& wait, std::string* error);
  // Removes the flag. False (with `error`) when it cannot be removed; it is
  // then stale for the next run.
  bool Release(std::string* error);
  bool held() const { return held_; }
  const std::string& path() const { return path_; }
  // What the last Acquire removed of another's stale flag, as the sysop is
  // told it; empty when it removed none.
  const std::string& stale_removed() const { return stale_removed_; }

 private:
  enum class Verdict { kHeld, kStaleOwn, kStaleOther };
  // What the flag there now is worth; for kStaleOther, `notice` is what
  // the sysop is told once it is removed.
  Verdict Judge(const BusyWait& wait, std::string* notice);

  Host& host_;
  std::string path_;
  bool held_ = false;
  std::string stale_removed_;
};

}  // namespace orvane
