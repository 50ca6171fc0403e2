// Whether a name of the inbound stands for a file a TIC can describe. The
// inbound holds what remote senders put there: only a regular file counts,
// and the check is made on an open handle, so that a link (to a secret, to
// /dev/zero) is not followed and a pipe never blocks the run.
#pragma once

#include <string_view>

#include "platform/host.h"

namespace orvane {

// True when `path` names a regular file that can be read. A link, a pipe, a
// device, a directory or a missing name is false, the same as a missing
// file; the entry is left where it is.
bool IsInboundFile(Host& host, std::string_view path);

}  // namespace orvane
