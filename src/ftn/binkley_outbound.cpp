#include "ftn/binkley_outbound.h"

#include "util/files.h"
#include "util/format.h"

namespace orvane {

std::string ZoneOutboundDir(std::string_view outbound, uint16_t zone, uint16_t own_zone) {
  std::string dir(outbound);
  StripBackslash(dir);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) at -O3 on a
  // string built as "." + text.
  if (zone != own_zone) {
    dir.push_back('.');
    dir += LowerHex(zone, 3);
  }
  dir.push_back(kPathSeparator);
  return dir;
}

NodeOutbound NodeOutboundOf(std::string_view outbound, const FtnAddress& node, uint16_t own_zone) {
  NodeOutbound result;
  result.dir = ZoneOutboundDir(outbound, node.zone, own_zone);
  std::string base = LowerHex(node.net, 4) + LowerHex(node.node, 4);
  if (node.point != 0) {
    result.dir += base + ".pnt";
    result.dir.push_back(kPathSeparator);
    base = LowerHex(node.point, 8);
  }
  result.flow = result.dir + base + ".flo";
  result.busy = result.dir + base + ".bsy";
  return result;
}

}  // namespace orvane
