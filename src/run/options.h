// The Unix command line beside the DOS switches: an argument that begins
// with '-' is an option, one that begins with '/' is DOS switch text (read
// by ParseSwitches as ever), and anything else is refused, so that a word
// the program does not know never runs the whole job unasked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hub/hatch_request.h"

namespace orvane {

struct Options {
  bool help = false;     // -h, --help
  bool version = false;  // -V, --version
  bool quiet = false;    // -q, --quiet
  bool check = false;    // --check
  std::string station;   // -C, --station: empty for the program's own directory
  bool hatch = false;    // --hatch FILE with --area TAG
  HatchRequest hatch_request;
  bool retoss = false;   // --retoss
  std::string filelist;  // --filelist FILE: empty for none
  std::string html;      // --html FILE: empty for none
  // The DOS switch words, each after a blank as in DOS's command tail.
  std::string dos_switches;
};

struct ParsedOptions {
  Options options;
  // The usage error: "unknown option --x" and the like; empty when none.
  std::string error;
};

// Reads the arguments after the program's name.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// The lines of --help for a program started as `program`.
std::vector<std::string> UsageLines(std::string_view program);
// The lines of --version: "Orvane 1.4" and the CRC-32 code in use.
std::vector<std::string> VersionLines();

}  // namespace orvane
