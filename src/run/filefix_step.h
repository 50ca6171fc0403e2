// The run's part in the downlinks' own subscriptions: FORWARDS.CFG read
// into the hub's settings once the run holds the station lock, and the
// filefix robot's turn before the inbound, so that a subscription made now
// counts for this run's TICs.
#pragma once

#include <string>
#include <vector>

#include "run/run_context.h"

namespace orvane {

// Reads FORWARDS.CFG beside the configuration and adds its subscriptions to
// the hub's settings, keeping those of the main configuration apart for the
// robot. A file that cannot be read as it stands ends the run through
// FatalError; a node in it that is no link is named in a warning, shown and
// added to `warnings` for the log.
void LoadSubscriptions(RunContext& run, std::vector<std::string>* warnings);

// Answers the requests of `netmaildir` (hub/filefix_robot.h), when it is
// set, and takes the subscriptions as they are then into the hub's
// settings.
void AnswerFilefixRequests(RunContext& run);

}  // namespace orvane
