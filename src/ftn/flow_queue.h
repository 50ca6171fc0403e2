// Queueing a forwarded file for one node in the mailer's binkley-style
// outbound: the node's flow file gets one line with the filed file's full
// host path (sent and kept) and one line "^" + the TIC's path (sent and
// deleted by the mailer), added under the node's busy flag.
//
// Adding is idempotent, so that a run killed anywhere on the way and the
// run after it queue each file exactly once: the TIC's line, which names a
// TIC made for this one forward, is the mark that the forward is queued; a
// TIC that is gone was sent (the mailer deletes it only after sending); the
// file's line is added only when no unsent line for it is there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ftn/address.h"
#include "platform/host.h"

namespace orvane {

struct FlowQueueSettings {
  std::string outbound;      // the mailer's outbound (binkd's `outbound`)
  uint16_t own_zone = 0;     // the zone of the station's address
  int busy_wait_ms = 10000;  // how long a flag of the mailer is waited for
  int busy_poll_ms = 250;    // how often it is looked at meanwhile
};

enum class QueueOutcome {
  kQueued,         // the lines were added
  kAlreadyQueued,  // the TIC's line was there already; nothing was added
  kTicGone,        // the TIC no longer exists: the mailer sent it; nothing was added
  kBusy,           // the node's busy flag stayed held; nothing was added, try again later
  kFailed,         // a file could not be read or written; nothing usable was added
};

struct QueueResult {
  QueueOutcome outcome = QueueOutcome::kFailed;
  std::string error;  // for kBusy and kFailed: what stood in the way
};

// Queues `file_path` (the file as filed) and `tic_path` (the TIC made for
// `node`) for `node`. Both are program paths; the flow file gets their full
// host paths. kQueued, kAlreadyQueued and kTicGone all mean that the forward
// is in the mailer's hands.
QueueResult QueueForward(Host& host, const FlowQueueSettings& settings, const FtnAddress& node,
                         std::string_view file_path, std::string_view tic_path);

// The error of a forward of `file_path`, a path that no flow file's line can
// hold (it holds a line end).
std::string UnfitForFlowError(std::string_view file_path);

// The two lines QueueForward adds (without line ends), from host paths.
std::string FileFlowLine(std::string_view file_host_path);
std::string TicFlowLine(std::string_view tic_host_path);

}  // namespace orvane
