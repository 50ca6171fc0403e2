/*
 * Names an OS type and picks one from probe values.
 */
#include "run/os_type.h"

namespace orvane {

const char* OsName(OsType type) {
  switch (type) {
    case OsType::kW32: return "W32";
    case OsType::kOs2: return "OS2";
    // Leaves the switch for the shared return, so a value outside the enumeration is also named
    // "DOS".
    case OsType::kDos: break;
  }
  return "DOS";
}

OsType DecideOsType(const OsProbes& probes) {
  if (probes.os2_present) return OsType::kOs2;
  if ((probes.dos_major == 5 && probes.dos_minor == 50) || probes.windows_major == 4) {
    return OsType::kW32;
  }
  return OsType::kDos;
}

OsType DetectOsType() { return DecideOsType(OsProbes{}); }

}  // namespace orvane
