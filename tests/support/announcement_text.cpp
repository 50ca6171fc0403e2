/*
 * Builds announcement lines without line ends from counts and strings alone, with
 * AnnouncementLines putting the numbered blocks of FileBlockLines between header and closing
 * lines.
 */
#include "support/announcement_text.h"

namespace orvane::testing {

// Gives 5 + desc_lines lines; n = 2 yields NODE2.ZIP of 1002 bytes.
std::vector<std::string> FileBlockLines(int n, int desc_lines) {
  const std::string number = std::to_string(n);
  std::vector<std::string> lines = {"", "Area ..... NODELIST", "From ..... 2:5020/1 via 2:5020/1",
                                    "File ..... NODE" + number + ".ZIP",
                                    "Size ..... " + std::to_string(1000 + n) + " bytes"};
  for (int d = 0; d < desc_lines; ++d) {
    lines.push_back("Desc ..... Line " + std::to_string(d) + " of the description of file " +
                    number);
  }
  return lines;
}

std::vector<std::string> AnnouncementLines(const AnnouncementText& text) {
  std::vector<std::string> lines;
  // The hex escape ends before M, which is no hex digit, so the line starts with byte 1.
  if (!text.msgid.empty()) lines.push_back("\x01MSGID: " + text.msgid);
  lines.push_back("Files received on Sun 05 Dec 1999");
  for (int b = 0; b < text.blocks; ++b) {
    std::vector<std::string> block = FileBlockLines(b, text.desc_lines);
    lines.insert(lines.end(), block.begin(), block.end());
  }
  lines.push_back("");
  lines.push_back("--- Orvane v1.4");
  if (!text.origin.empty()) lines.push_back(text.origin);
  return lines;
}

}  // namespace orvane::testing
