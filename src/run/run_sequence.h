// The run from start to exit: banner, switches, loading, the inbound scan,
// statistics and shutdown. Returns the process exit code.
#pragma once

#include "platform/host.h"

namespace orvane {

// On the POSIX host.
int RunMain(int argc, char** argv);
// On a given host (tests wrap the real one).
int RunMain(int argc, char** argv, Host& host);

}  // namespace orvane
