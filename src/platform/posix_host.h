// The host layer on a POSIX system: DOS file semantics over Linux calls.
// Directory listings are cached for the run and kept true under the program's
// own changes, so that case-blind lookups never rescan a directory.
#pragma once

#include <memory>

#include "platform/host.h"

namespace orvane {

// A fresh host whose current directory is the process's.
std::unique_ptr<Host> MakePosixHost();

}  // namespace orvane
