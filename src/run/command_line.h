// The switches of the command line, found anywhere in the upper-cased
// command tail by a plain substring test (so "/D" is also found in "/DOS").
#pragma once

#include <string>
#include <string_view>

#include "util/os_type.h"

namespace orvane {

struct Switches {
  bool help = false;            // /?
  bool binary_config = false;   // /BC
  bool binary_packers = false;  // /BP
  bool list_packers = false;    // /D
  bool set_os = false;          // one of /DOS, /W32, /OS2
  OsType os = OsType::kDos;     // /DOS over /W32 over /OS2
};

Switches ParseSwitches(std::string_view upper_command_line);

// The help text, one entry per console line.
extern const char* const kHelpLines[6];

}  // namespace orvane
