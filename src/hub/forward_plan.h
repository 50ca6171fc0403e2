// One forward of a filed file to one downlink, as the station keeps it in
// its outgoing TIC directory from the moment the file is filed until the
// mailer has the forward in its outbound. A plan is a file of its own, named
// by the serial of the TIC it makes ("xxxxxxxx.fwp"), and each step of a
// forward changes it in one host call:
//
//   xxxxxxxx.fwp  planned: made, whole, before the filing is marked
//                 finished; the TIC may or may not be written
//   xxxxxxxx.fwq  the TIC xxxxxxxx.tic is written: queue it
//   (none)        queued: the flow file names the TIC, or the mailer sent it
//
// so that a run ending anywhere leaves each forward in a state from which
// the next run neither loses nor doubles it. Names and texts only; nothing
// here touches the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ftn/address.h"
#include "util/crc32.h"

namespace orvane {

struct ForwardPlan {
  FtnAddress to;
  std::string file;        // the filed file, as the program names it
  std::string source_tic;  // the TIC it was filed by: its directory and name
  FileProof source_proof;  // that TIC's size and CRC while it was filed
  std::string tic_text;    // the TIC made for `to`
  friend bool operator==(const ForwardPlan&, const ForwardPlan&) = default;
};

enum class PlanStage {
  kPlanned,     // ".fwp"
  kTicWritten,  // ".fwq"
};

// The plan's file of `serial` at `stage` in `dir` (ending with a separator).
std::string PlanPath(std::string_view dir, uint32_t serial, PlanStage stage);
// The TIC of `serial` in `dir`: OutgoingTicName (hub/outgoing_tic.h).
std::string PlanTicPath(std::string_view dir, uint32_t serial);

// What a name in the outgoing TIC directory stands for: a TIC or a plan of
// a serial. False for any other name.
struct OutgoingName {
  uint32_t serial = 0;
  enum class Kind { kTic, kPlanned, kTicWritten } kind = Kind::kTic;
};
bool ParseOutgoingName(std::string_view name, OutgoingName* out);

// The plan's file content. False when a path holds a line end (no flow file
// could name it).
bool PlanText(const ForwardPlan& plan, std::string* text);
// Reads a plan's file content; false for anything PlanText did not write
// whole (a plan cut short proves nothing).
bool ParsePlan(std::string_view text, ForwardPlan* plan);

}  // namespace orvane
