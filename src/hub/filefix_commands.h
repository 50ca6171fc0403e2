// The commands of a filefix request: each line of the netmail's text up to
// its tearline is one, case-blind. Blank lines, kludge lines (^A) and the
// origin line are no commands. Pure: the robot (hub/filefix_robot.h) does
// what they ask.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct FilefixCommand {
  enum class Kind {
    kSubscribe,    // +PATTERN, or a bare PATTERN
    kUnsubscribe,  // -PATTERN
    kList,         // %LIST
    kQuery,        // %QUERY, %LINKED
    kUnlinked,     // %UNLINKED
    kPause,        // %PAUSE
    kResume,       // %RESUME
    kResend,       // %RESEND NAME TAG
    kHelp,         // %HELP
    kUnknown,      // a % word that is none of these
  };
  Kind kind = Kind::kUnknown;
  // The line as written, trimmed, every control byte shown as '.', cut to
  // kShownCommandLength: what the reply names the command by.
  std::string shown;
  std::string pattern;  // subscribe, unsubscribe: upper case
  std::string file;     // resend: the file name as written (empty: none given)
  std::string tag;      // resend: upper case (empty: none given)
};

inline constexpr std::size_t kShownCommandLength = 60;

// The commands of a request's text, in order, up to the tearline ("---"
// alone or followed by a blank) or the end.
std::vector<FilefixCommand> ParseFilefixRequest(std::string_view text);

// The text the robot sends for %HELP when the station has none of its own,
// for a robot of `name`; lines without line ends.
std::vector<std::string> BuiltInFilefixHelp(std::string_view name);

}  // namespace orvane
