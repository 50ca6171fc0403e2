// A hatch asked for on the command line (--hatch FILE --area TAG ...): the
// sysop's file is copied into the hatch directory and a TIC written beside
// it, each under a temporary name first and renamed into place, so that the
// run files it as it files any hatch TIC (hub/hatch_tic.h). The sysop's
// file is only read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace orvane {

struct HatchRequest {
  std::string file;  // the sysop's file, as given
  std::string area;  // the area tag
  std::string desc;  // empty: no Desc line
  std::vector<std::string> ldesc;
  std::string replaces;  // empty: no Replaces line
};

// The TIC the sysop would write for `request`, naming the file `name`:
// Area, File, Desc, LDesc and Replaces lines with CR LF.
std::string HatchTicText(const HatchRequest& request, std::string_view name);

// What PlaceHatch put into the hatch directory.
struct PlacedHatch {
  std::string name;  // the file's name there (as the sysop's file is named)
  std::string file;  // its path
  std::string tic;   // the TIC's path
};

// The sysop's file checked before anything is done: "" when it is a regular
// file whose name a hatch can file, else the error that names it.
std::string CheckHatchFile(Host& host, const HatchRequest& request);

// Copies the file into `hatch_dir` (ending with a separator) under its own
// name and writes its TIC ("xxxxxxxx.tic", a serial from `serial` on) beside
// it; each is whole before its name appears, and the file before its TIC.
// "" on success, else the reason (nothing of it is then left there).
std::string PlaceHatch(Host& host, const HatchRequest& request, std::string_view hatch_dir,
                       uint32_t serial, PlacedHatch* placed);

// After the run: true when the file left the hatch directory (it was filed).
// Otherwise what PlaceHatch put there and is still there is removed, so that
// a hatch that failed is not filed later behind the sysop's back.
bool SettleHatch(Host& host, const PlacedHatch& placed);

}  // namespace orvane
