// The robot's answer as stored netmail: the reply's lines put into one or
// more messages for the tosser to send, each with the kludges a tosser and
// the downlink's reader need (INTL always, since crashmail reads no zone
// from a stored header; FMPT and TOPT for points; MSGID, REPLY and PID) and
// a tearline. A reply whose text would pass 32 KiB is cut between lines into
// parts, " (1/3)", " (2/3)" ... behind the subject, each with a MSGID of its
// own. Pure: the robot writes the messages (ftn/netmail_area.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ftn/address.h"
#include "ftn/packet.h"
#include "platform/host.h"

namespace orvane {

inline constexpr const char* kFilefixReplySubject = "FileFix reply";

struct ReplyAddressing {
  std::string from_name;  // the robot's first name
  FtnAddress from;        // this station
  std::string to_name;    // the request's sender name
  FtnAddress to;          // the request's sender address
  std::string reply_to;   // the request's MSGID (empty: it had none)
  LocalTime when;
  ProductId product;
};

// The number of messages the reply of `lines` takes.
int ReplyPartCount(const ReplyAddressing& addressing, const std::vector<std::string>& lines);
// The stored messages of the reply (EncodeStoredMessage), the parts in
// order, their MSGID serials counting up from `first_serial`. Private,
// Local and Kill/Sent, never Sent: the tosser sends what is not yet sent.
std::vector<std::string> ReplyMessages(const ReplyAddressing& addressing,
                                       const std::vector<std::string>& lines,
                                       uint32_t first_serial);

}  // namespace orvane
