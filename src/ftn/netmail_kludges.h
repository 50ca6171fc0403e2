// The control lines of a netmail text and what they say: the full
// addresses (FTS-4001's INTL, FMPT and TOPT, which tossers trust over the
// stored header's zone and point fields) and the message's MSGID, which a
// reply names in its REPLY line (FTS-0009). Each line function gives one
// line without its line end (a CR in message text, kFidoLineEnd).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/address.h"
#include "ftn/stored_message.h"

namespace orvane {

// The lines of a message text: ended by a CR (FidoNet's line end), a CR
// and LF, or an LF alone (as editors on Unix write it).
std::vector<std::string_view> MessageLines(std::string_view text);

struct NetmailAddresses {
  FtnAddress from;
  FtnAddress to;
};
// The sender's and the addressee's address: the header's net and node,
// its zone and point fields, with INTL's zones, nets and nodes and FMPT's
// and TOPT's points taking precedence. A zone that neither gives is
// `own_zone`: a message without INTL stays in the zone it was written in.
NetmailAddresses NetmailAddressesOf(const StoredHeader& header, std::string_view text,
                                    uint16_t own_zone);

// What follows "^AMSGID: " in the text's first MSGID line; empty when it
// has none.
std::string MsgidOf(std::string_view text);

// ^AINTL with the addressee's and the sender's zone:net/node.
std::string IntlLine(const FtnAddress& to, const FtnAddress& from);
// ^AFMPT and ^ATOPT with the sender's and the addressee's point.
std::string FmptLine(uint16_t point);
std::string ToptLine(uint16_t point);
// ^AREPLY: and the MSGID of the message answered.
std::string ReplyLine(std::string_view msgid);

}  // namespace orvane
