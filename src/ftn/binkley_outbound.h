// Where a binkley-style outbound keeps what goes to one node, as binkd on
// Unix reads it: the zone's directory ("outbound" for the station's own
// zone, "outbound.zzz" with three lower-case hex digits for another), the
// flow file "nnnnnnnn.flo" (net and node, four lower-case hex digits each),
// for a point "nnnnnnnn.pnt/0000pppp.flo", and the busy flag ".bsy" beside
// the flow file. Names only; nothing here touches the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ftn/address.h"

namespace orvane {

struct NodeOutbound {
  std::string dir;   // holds the flow file and the busy flag; ends with '/'
  std::string flow;  // dir + "nnnnnnnn.flo" (or "0000pppp.flo")
  std::string busy;  // dir + "nnnnnnnn.bsy" (or "0000pppp.bsy")
};

// The directory of `zone`'s mail under the outbound `outbound` (written with
// or without a trailing separator), ending with '/'.
std::string ZoneOutboundDir(std::string_view outbound, uint16_t zone, uint16_t own_zone);

// The flow file and busy flag of `node` (normal flavour); `own_zone` is the
// zone of the station's address, whose mail lies in `outbound` itself. The
// domain of `node` plays no part: binkd keeps one outbound for its default
// domain.
NodeOutbound NodeOutboundOf(std::string_view outbound, const FtnAddress& node, uint16_t own_zone);

}  // namespace orvane
