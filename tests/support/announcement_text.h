// Announcement texts as a run writes them, for the tests of what reads them
// back: the MSGID line, a header line, file blocks, an empty footer line,
// the tearline and the origin line.
#pragma once

#include <string>
#include <vector>

namespace orvane::testing {

struct AnnouncementText {
  std::string msgid = "2:5020/9999 384a709d";  // behind "^AMSGID: "; empty: no line
  int blocks = 1;
  int desc_lines = 1;
  std::string origin = " * Origin: Test station (2:5020/9999)";  // empty: none
};

// The block of filed file `n`: its empty line, the labelled lines and
// `desc_lines` description lines, each different.
std::vector<std::string> FileBlockLines(int n, int desc_lines);

std::vector<std::string> AnnouncementLines(const AnnouncementText& text);

}  // namespace orvane::testing
