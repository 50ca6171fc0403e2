// FTS-0001 stored messages, the files of a *.MSG message area ("N.msg"): a
// fixed 190-byte header and the message text ended by a NUL. Numbers are
// least significant byte first; the names, the subject and the date are
// NUL-ended texts in fields of fixed size. The header's zone and point
// fields (the later revision of FTS-0001) are written, but tossers trust the
// INTL, FMPT and TOPT kludges of the text more (ftn/netmail_kludges.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr std::size_t kStoredHeaderSize = 190;
// Where the attribute word lies in the header: what marking a message
// received changes in place.
inline constexpr std::size_t kStoredAttributeOffset = 186;
// Field limits of the header, without the NUL that ends each.
inline constexpr std::size_t kStoredNameLimit = 35;
inline constexpr std::size_t kStoredSubjectLimit = 71;

// Attribute bits.
inline constexpr uint16_t kMsgPrivate = 0x0001;
inline constexpr uint16_t kMsgCrash = 0x0002;
inline constexpr uint16_t kMsgReceived = 0x0004;
inline constexpr uint16_t kMsgSent = 0x0008;
inline constexpr uint16_t kMsgKillSent = 0x0080;
inline constexpr uint16_t kMsgLocal = 0x0100;

struct StoredHeader {
  std::string from;     // at most 35 characters are kept
  std::string to;       // at most 35
  std::string subject;  // at most 71
  std::string date;     // "DD Mon YY  HH:MM:SS"; at most 19
  uint16_t times_read = 0;
  uint16_t dest_node = 0;
  uint16_t orig_node = 0;
  uint16_t cost = 0;
  uint16_t orig_net = 0;
  uint16_t dest_net = 0;
  uint16_t dest_zone = 0;
  uint16_t orig_zone = 0;
  uint16_t dest_point = 0;
  uint16_t orig_point = 0;
  uint16_t reply_to = 0;
  uint16_t attribute = 0;
  uint16_t next_reply = 0;
  friend bool operator==(const StoredHeader&, const StoredHeader&) = default;
};

// The 190 header bytes. A text is cut at a NUL inside it and to its field.
std::string EncodeStoredHeader(const StoredHeader& header);
// The whole file: the header, the text (cut at a NUL inside it: a NUL ends
// the text for every reader) and the NUL that ends it.
std::string EncodeStoredMessage(const StoredHeader& header, std::string_view text);

enum class StoredRead {
  kOk,
  kTooShort,   // fewer bytes than a header
  kMalformed,  // a name, the subject or the date without its NUL
};
// Reads the header from the first bytes of a message file; `header` is
// changed only with kOk.
StoredRead DecodeStoredHeader(std::string_view bytes, StoredHeader* header);
// The text of a message file: from behind the header to its NUL, or to the
// end of the bytes when they hold none (a text cut short, or read only in
// part). Empty for bytes shorter than a header.
std::string_view StoredMessageText(std::string_view bytes);

// The two bytes of an attribute word as the header holds them.
std::string EncodeAttribute(uint16_t attribute);

}  // namespace orvane
