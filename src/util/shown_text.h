// Text as the console and the log show it. Area tags, senders, file names,
// CRCs and descriptions come from remote senders; a control byte among them
// would reach the sysop's terminal as a command (clear the screen, conceal
// what follows, move the cursor), so none is shown as it is.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// A byte a terminal may take as a command: 0 to 31, and 127.
inline bool IsControlByte(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

// Appends the text to `out` with every control byte replaced by '.'.
void AppendShown(std::string& out, std::string_view text);
// The text so replaced.
std::string ShownText(std::string_view text);

}  // namespace orvane
