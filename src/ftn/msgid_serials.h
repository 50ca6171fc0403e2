// The MSGID serials this station's packets have used, kept as the last of
// them in a small file beside the configuration (<program>.SEQ, one line of
// eight hexadecimal digits). A tosser's duplicate check takes two messages
// with one MSGID for one message and throws the second away, and serials
// that count seconds repeat (two runs in one second; a run posting N parts
// and the next run less than N seconds later); so every serial a packet
// uses comes after the last one recorded.
//
// The record is written while the run holds the station lock: whole, beside
// itself, flushed to the disk and renamed over the old one, so that a run
// ending at any point leaves the old record or the new one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

class MsgidSerials {
 public:
  // `path` is the record's file; its rewrite goes beside it.
  MsgidSerials(Host& host, std::string path);

  // Removes a rewrite that a killed run left.
  void RemoveLeftover();
  // The last serial recorded; 0 when there is no record, or one that is not
  // eight hex digits (the clock alone then gives the serials). A read error
  // after the record was opened raises a runtime error.
  uint32_t Last();
  // Records `last` as the last serial used. 0, or the DOS error of the step
  // that failed; the old record then stays.
  DosError Record(uint32_t last);

 private:
  Host& host_;
  std::string path_;
  std::string rewrite_path_;
};

// The record of the program `program_name` in `program_dir`.
std::string MsgidSerialsPath(std::string_view program_dir, std::string_view program_name);

// The serials of one packet of `messages` messages (at least 1).
struct SerialPlan {
  bool takes_text_serial = false;  // the first message keeps the text's MSGID
  uint32_t first_fresh = 0;        // the serial of the first message that gets a new one
  uint32_t last = 0;               // the highest serial the packet uses: to be recorded
};

// The first message takes `text_serial` (the serial of the text's MSGID
// line) when there is one that comes after `last_used`; the others, and the
// first too when its serial was used already, count up from the larger of
// `now` (the clock's seconds, as the text's serial counts them) and the last
// serial used plus one.
SerialPlan PlanSerials(std::optional<uint32_t> text_serial, uint32_t last_used, uint32_t now,
                       int messages);

}  // namespace orvane
