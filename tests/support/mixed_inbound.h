// The inbound of a mixed run, shared by the tests that interrupt or starve
// one: a TIC that replaces a file of a known area, one with a long
// description, one for a new area, one with a damaged file and one whose
// file never came.
#pragma once

#include <map>
#include <string>

#include "support/station.h"

namespace orvane::testing {

// The incoming files and their contents; each content is unique in a tree.
const std::map<std::string, std::string>& MixedIncoming();

// Writes the incoming files and TICs A.TIC to E.TIC into `inbound` (a
// directory of the station, e.g. "in"). The TICs name the areas TOOLS, NEWS
// and NODE.DIFFS.
void WriteMixedInbound(Station& station, const std::string& inbound);

}  // namespace orvane::testing
