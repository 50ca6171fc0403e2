// A reader of FidoNet packets for tests: the header's addresses and the
// packed messages with their texts, read independently of the program's own
// writer so that a test compares the bytes against the format, not against
// the code that made them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::testing {

struct PacketMessage {
  uint16_t orig_node = 0;
  uint16_t dest_node = 0;
  uint16_t orig_net = 0;
  uint16_t dest_net = 0;
  uint16_t attribute = 0;
  std::string date;
  std::string to;
  std::string from;
  std::string subject;
  std::string text;                // as stored, without its NUL
  std::vector<std::string> lines;  // the text split at each CR
};

struct Packet {
  std::string header;  // the 58 header bytes
  std::vector<PacketMessage> messages;
  // The packet ended with a message type of 0 right at the end of the data.
  bool ended = false;
};

// Reads a whole packet image; false when it is cut short or a message is not
// of type 2 (what was read until then stays in *out).
bool ReadPacket(std::string_view data, Packet* out);

}  // namespace orvane::testing
