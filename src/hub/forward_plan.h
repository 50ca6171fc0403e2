// The forwards of one filed file, as the station keeps them in its outgoing
// TIC directory from the moment the file is filed until the mailer has each
// of them in its outbound. A plan is a file of its own, named by the
// highest serial of the TICs it makes ("xxxxxxxx.fwp"), one TIC for each of
// its downlinks, and each step of its forwards changes it in one host call:
//
//   xxxxxxxx.fwp  planned: made, whole, before the filing is marked
//                 finished; its TICs may or may not be written
//   xxxxxxxx.fwq  every TIC is written: queue them
//   (rewritten)   those forwards queued are taken out; the others wait
//   (none)        queued: the flow files name the TICs, or the mailer sent them
//
// so that a run ending anywhere leaves each forward in a state from which
// the next run neither loses nor doubles it. Names and texts only; nothing
// here touches the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/address.h"
#include "util/crc32.h"

namespace orvane {

// One downlink's forward of the plan.
struct PlannedTic {
  uint32_t serial = 0;   // of its TIC (PlanTicPath)
  FtnAddress to;         // the downlink
  std::string tic_text;  // the TIC; empty in a plan whose TICs are written
  friend bool operator==(const PlannedTic&, const PlannedTic&) = default;
};

struct ForwardPlan {
  std::string area;        // the tag the file was filed by
  std::string file;        // the filed file, as the program names it
  std::string source_tic;  // the TIC it was filed by: its directory and name
  FileProof source_proof;  // that TIC's size and CRC while it was filed
  std::vector<PlannedTic> tics;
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
// The name of the file that takes a plan's place when it is rewritten.
std::string PlanRewriteName(uint32_t serial);

// What a name in the outgoing TIC directory stands for: a TIC or a plan of
// a serial. False for any other name.
struct OutgoingName {
  uint32_t serial = 0;
  enum class Kind { kTic, kPlanned, kTicWritten } kind = Kind::kTic;
};
bool ParseOutgoingName(std::string_view name, OutgoingName* out);

// The plan's file content. False when the plan has no TIC, or when a path
// or the tag holds a line end (no flow file could name it).
bool PlanText(const ForwardPlan& plan, std::string* text);
// Reads a plan's file content, `name_serial` being the serial of its name;
// false for anything PlanText did not write whole (a plan cut short proves
// nothing). Also reads the plans of one TIC each that earlier versions
// wrote, whose area is the first of their TIC.
bool ParsePlan(std::string_view text, uint32_t name_serial, ForwardPlan* plan);
// The serials of the TICs a plan's content names in its first line, for a
// plan that cannot be read whole; empty when not even that line can be read.
std::vector<uint32_t> PlanTicSerials(std::string_view text, uint32_t name_serial);

}  // namespace orvane
