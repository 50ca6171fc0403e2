// The announcement posted as echomail: the finished announcement text read
// back and written as one packet into `pktdir`, from `address` to `pktto`,
// in the area `announcearea`. A body over 32 KiB becomes several messages,
// cut between file blocks, each with a MSGID of its own and " (n/N)" behind
// its subject.
//
// The text is read three times, line by line (for its ends, for where to
// cut, and to write), and the packet is written as it goes: what the run
// holds does not grow with the number of files announced.
#pragma once

#include <string>

#include "config/packet_settings.h"
#include "ftn/packet.h"
#include "platform/host.h"

namespace orvane {

// What the run gives the packet besides its settings.
struct AnnouncementPost {
  std::string text_path;  // the announcement text, complete and closed
  LocalTime when;         // the run's date and time: packet, messages, TZUTC
  ProductId product;      // for the PID kludge and the packet's version
  // The station's record of the MSGID serials its packets used
  // (ftn/msgid_serials.h, MsgidSerialsPath).
  std::string serials_path;
};

struct PostResult {
  DosError error = kDosOk;  // 0, or the DOS error of the step that failed
  std::string packet_path;  // the packet written, when error is 0
  int messages = 0;         // the messages it holds
};

// Writes the packet; nothing without `pktdir` (messages 0). The first
// message takes the text's MSGID line (its address and serial) when the text
// begins with one whose serial comes after the last serial recorded in
// `serials_path`; otherwise, and for every further message, the MSGID is the
// text's address (`address` without a MSGID line) and a serial after the
// last one recorded, from NowSeconds of `when` on (PlanSerials). The serials
// are recorded before the packet is put in place. A text that cannot be
// opened gives error 2, a record that cannot be written the error of its
// write; a read error of the text raises the runtime error as every text
// read does, and no packet remains.
PostResult PostAnnouncement(Host& host, const PacketSettings& settings,
                            const AnnouncementPost& post);

// Removes what a killed run left of its posting: temporary packets in
// `pktdir` (only the program's own, ftn/packet_file.h) and a rewrite of
// the serials' record. Only while the run holds the station lock.
void RemovePostLeftovers(Host& host, const PacketSettings& settings,
                         const std::string& serials_path);

}  // namespace orvane
