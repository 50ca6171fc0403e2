/*
 * Turns the command tail into Switches by substring tests and holds the help text.
 */
#include "run/command_line.h"

namespace orvane {

const char* const kHelpLines[6] = {
    "Command line switches:",
    "",
    " /DOS, /W32, /OS2 - Set OS type manually",
    "",
    " /BC - use binary areas.cfg & pelmark.cfg",
    " /BP - use binary packers.cfg",
};

Switches ParseSwitches(std::string_view line) {
  auto has = [line](std::string_view s) { return line.find(s) != std::string_view::npos; };
  Switches s;
  s.help = has("/?");
  s.binary_config = has("/BC");
  s.binary_packers = has("/BP");
  s.list_packers = has("/D");
  // The first match in this order wins, wherever the switches stand in the line: "/OS2 /W32" gives
  // kW32.
  if (has("/DOS")) {
    s.set_os = true;
    s.os = OsType::kDos;
  } else if (has("/W32")) {
    s.set_os = true;
    s.os = OsType::kW32;
  } else if (has("/OS2")) {
    s.set_os = true;
    s.os = OsType::kOs2;
  }
  return s;
}

}  // namespace orvane
