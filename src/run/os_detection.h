// Which operating system the run is under. The DOS probes (true DOS version,
// Windows enhanced mode, OS/2 check) have no answer on a POSIX host, so the
// decision rule below sees none of them and gives DOS.
#pragma once

#include "util/os_type.h"

namespace orvane {

// What the three probes report.
struct OsProbes {
  int dos_major = 0;
  int dos_minor = 0;
  int windows_major = 0;  // 0 when the enhanced-mode call fails
  bool os2_present = false;
};

// OS/2 when present; W32 for the NT DOS box (5.50) or Windows 4; else DOS.
OsType DecideOsType(const OsProbes& probes);
// The probes of this host (none answer on POSIX) and the decision.
OsType DetectOsType();

}  // namespace orvane
