// Where the lists of all files may go: they are written over whatever file
// they name, so never over one of the station's own (its configuration
// files and FORWARDS.CFG, the templates it reads, its lock, log,
// announcement text, journals, an area's FILES.BBS), never over anything
// but a regular file, and the two lists never over each other.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"
#include "platform/host.h"

namespace orvane {

// The lists a run or a command writes, with how each was asked for
// ("--filelist", "Setting filelist"); an empty path asks for none.
struct ListTarget {
  std::string_view asked_by;
  std::string path;
};

// "" when the two lists may be written as asked; else the reason for a
// start-up error, naming the list and the file it would replace. The
// station is the program `program_name` in `program_dir`.
std::string ListTargetsError(Host& host, const Settings& settings, std::string_view program_dir,
                             std::string_view program_name, const ListTarget& text,
                             const ListTarget& page);

}  // namespace orvane
