// The binary layouts of a FidoNet packet: the 58-byte type-2+ header
// (FTS-0001 with the FSC-0048 fields), the head of one packed message, and
// the two zero bytes that end the packet. Numbers are least significant byte
// first; texts are NUL-terminated and cut to their field's limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ftn/address.h"
#include "platform/host.h"

namespace orvane {

inline constexpr std::size_t kPacketHeaderSize = 58;
// The product code that FTSC keeps for programs without one of their own.
inline constexpr uint16_t kUnassignedProductCode = 0xFE;
// Type 2+ only; its validation copy in the header is byte-swapped.
inline constexpr uint16_t kCapabilityWord = 0x0001;
// Field limits of a packed message, without the NUL that ends each.
inline constexpr std::size_t kMaxToName = 35;
inline constexpr std::size_t kMaxFromName = 35;
inline constexpr std::size_t kMaxSubject = 71;
// What ends the last message of a packet: a message type of 0.
inline constexpr std::string_view kPacketEnd{"\0\0", 2};

// The program that writes the packet: its name and version.
struct ProductId {
  std::string name;
  uint8_t major = 0;
  uint8_t minor = 0;
};
// This program, as util/product.h names it.
ProductId OwnProduct();

struct PacketHeader {
  FtnAddress origin;
  FtnAddress destination;
  LocalTime when;        // the date and time the packet was made
  std::string password;  // at most 8 characters are kept
  uint8_t version_major = 0;
  uint8_t version_minor = 0;
};

// The 58 header bytes. A point origin carries -1 as its net and the real net
// in the auxiliary net field, as FSC-0048 asks, so that type-2 readers see a
// packet from the boss node.
std::string EncodePacketHeader(const PacketHeader& header);

struct MessageHead {
  FtnAddress origin;  // net and node are written; points travel in kludges
  FtnAddress destination;
  LocalTime when;
  std::string to;
  std::string from;
  std::string subject;
};

// The packed message up to its text: type 2, the addresses, attributes and
// cost 0, the date field, To, From and subject cut to 35, 35 and 71
// characters, each ended by NUL. The text and its own NUL follow.
std::string EncodeMessageHead(const MessageHead& head);

// "DD Mon YY  HH:MM:SS", the date field of packed and stored messages.
std::string FidoDateText(const LocalTime& when);

}  // namespace orvane
