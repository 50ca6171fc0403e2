// Host error numbers onto the DOS error codes that the program reports.
#pragma once

#include "platform/host.h"

namespace orvane {

// DOS's "invalid format", for a program file the system cannot execute.
inline constexpr DosError kDosBadFormat = 11;

// What the failed call was doing: the same errno means different DOS codes
// for a path call, a read, a write and the start of a program.
enum class HostCall { kPath, kRead, kWrite, kSpawn };

// The DOS code for `err` (an errno value) raised by a call of kind `call`.
// ENOENT is "file not found" here; the caller knows when a directory of the
// path was missing and reports "path not found" itself.
DosError DosErrorFromErrno(int err, HostCall call);

}  // namespace orvane
