// Where a TIC that cannot be filed goes. A remote sender's TIC goes to
// badfiles, with its file when the file is damaged or unwanted, or both are
// deleted when there is no badfiles; the sysop's own TIC from the hatch
// directory goes alone to badfiles, or stays without one, and the sysop's
// file always stays where the sysop put it.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// Where a TIC is taken from: the inbound, where remote senders put theirs,
// or the sysop's hatch directory, whose TICs are completed first
// (hub/hatch_tic.h) and filed without a sender check.
enum class TicOrigin { kInbound, kHatch };

// What goes with a rejected inbound TIC.
enum class Rejection {
  kTicAlone,       // its file is missing: the TIC goes alone
  kTicAndFile,     // its file is damaged: both go
  kTicAndAnyFile,  // both when the inbound holds the file, else the TIC alone
  kNothing,        // the station cannot file it now: both stay for the next run
};

// A TIC in the directory it was taken from.
struct TicPlace {
  std::string dir;  // ends with a separator
  std::string_view tic_name;
  TicOrigin origin = TicOrigin::kInbound;
};

// Sends the TIC at `place` (and its file `file_name` beside it, as `what`
// says) into `badfiles` (empty: none), over files of those names there. A
// hatch TIC that the station cannot file goes to badfiles whatever `what`
// says, so that it is not met again and again, and never takes its file.
void RejectTic(Host& host, const std::string& badfiles, const TicPlace& place, Rejection what,
               const std::string& file_name);

}  // namespace orvane
