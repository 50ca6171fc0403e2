// The settings of the announcement packet: where the packet goes, the echo
// area and the message's names, the packet's destination and password; read
// from the main configuration, and their place in its binary form. Read only
// when `announce` is on; without `pktdir` no packet is written and nothing
// else of it is checked.
#pragma once

#include <cstddef>
#include <string>

#include "config/config_reader.h"
#include "config/keyword_list.h"
#include "ftn/address.h"
#include "util/binary_io.h"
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

// Reads the packet keywords of `list` when `announce` is on (otherwise the
// defaults, with no pktdir). `address` is Settings::address, the value the
// announcement's MSGID and origin lines carry. Returns "" on success, or the
// reason for a start-up error, which names the setting and which the caller
// shows after "Error: " before it ends the run with exit code 1: a pktdir
// without announcearea, a pktpassword longer than 8 characters, an address
// or pktto that is no node address; the reason ends with the place (from
// `places`) of the line it comes from. `out` is set only on success.
std::string ReadPacketSettings(const KeywordList& list, bool announce, const std::string& address,
                               PacketSettings* out, const ConfigPlaces& places = {});

// The settings in the binary form of the main configuration: the seven
// texts as written and the address, each a length byte and its characters.
// False, with nothing written, when a text is longer than a stored text
// holds (255 characters).
bool WritePacketSettings(const PacketSettings& settings, BinaryWriter* out);
// Reads what WritePacketSettings wrote; the addresses are read again from
// their texts. False, with `out` unchanged, when the image ends early or
// holds values the text form would have refused.
bool ReadPacketSettings(BinaryReader* in, PacketSettings* out);

}  // namespace orvane
