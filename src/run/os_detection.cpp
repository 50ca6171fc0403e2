/*
 * Picks the OS type from probe values; default probes match neither test and give DOS.
 */
#include "run/os_detection.h"

namespace orvane {

OsType DecideOsType(const OsProbes& probes) {
  if (probes.os2_present) return OsType::kOs2;
  if ((probes.dos_major == 5 && probes.dos_minor == 50) || probes.windows_major == 4) {
    return OsType::kW32;
  }
  return OsType::kDos;
}

OsType DetectOsType() { return DecideOsType(OsProbes{}); }

}  // namespace orvane
