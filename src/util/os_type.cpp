/*
 * Gives the name for a system type; any value besides W32 and OS2 comes out as "DOS".
 */
#include "util/os_type.h"

namespace orvane {

const char* OsName(OsType type) {
  switch (type) {
    case OsType::kW32:
      return "W32";
    case OsType::kOs2:
      return "OS2";
    case OsType::kDos:
      break;
  }
  return "DOS";
}

}  // namespace orvane
