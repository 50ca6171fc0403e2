// The settings of the announcement packet as plain values: where the packet
// goes, the echo area and the message's names, the packet's destination and
// password. The configuration reads them (config/packet_settings.h) and the
// announcement's packet is written by them (report/announce_packet.h); both
// meet here, below either.
#pragma once

#include <cstddef>
#include <string>

#include "util/ftn_address.h"
#include "util/product.h"

namespace orvane {

// The longest packet password the packet header has room for.
inline constexpr std::size_t kMaxPacketPassword = 8;

struct PacketSettings {
  std::string pktdir;        // empty: no packet; else ends with a separator
  std::string announcearea;  // the echo tag
  std::string announceto = "All";
  std::string announcefrom = std::string(kProgramName);
  std::string announcesubj = "New files";
  std::string pktto;        // as written; `address` when the keyword is missing
  std::string pktpassword;  // at most kMaxPacketPassword characters
  // `address` of the main configuration, as written (the MSGID's address),
  // and both addresses read; set only when `pktdir` is.
  std::string address;
  FtnAddress origin;
  FtnAddress destination;

  bool writes_packet() const { return !pktdir.empty(); }
  friend bool operator==(const PacketSettings&, const PacketSettings&) = default;
};

}  // namespace orvane
