// Text as the console and the log show it. Area tags, senders, file names,
// CRCs and descriptions come from remote senders; a control byte among them
// would reach the sysop's terminal as a command (clear the screen, conceal
// what follows, move the cursor), so none is shown as it is.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Appends the text to `out` with every control byte (0 to 31, and 127)
// replaced by '.'.
void AppendShown(std::string& out, std::string_view text);
// The text so replaced.
std::string ShownText(std::string_view text);

}  // namespace orvane
