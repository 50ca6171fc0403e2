// What the commands of one accepted filefix request do to the requesting
// link's subscriptions, and what the reply says of each. A pattern only ever
// matches tags of the area table (and, to unsubscribe, the link's own
// subscriptions), so no command can name a path. A file to send again
// (%RESEND) is checked against the link's subscriptions here, and against
// the area's directory by the robot, which fills in its reply line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "areas/area_table.h"
#include "config/forwards_file.h"
#include "config/hub_settings.h"
#include "ftn/address.h"
#include "hub/filefix_commands.h"

namespace orvane {

// What the commands are done against, besides the subscriptions.
struct FilefixContext {
  const AreaTable& areas;
  // The hub's settings of the main configuration alone: its forward lines
  // are the sysop's, which the robot reports and never changes.
  const HubSettings& configured;
  const std::vector<std::string>& deny;  // upper-case tag patterns
  // The %HELP text (needed only when a command asks for it).
  const std::vector<std::string>& help;
};

struct ResendJob {
  std::size_t line = 0;  // the reply line that waits for its result
  std::string shown;     // the command as the reply names it
  std::string file;
  std::string tag;
};

struct RequestOutcome {
  std::vector<std::string> lines;    // the reply's body
  std::vector<std::string> changes;  // "subscribed to NODELIST", "paused", ...
  std::vector<ResendJob> resends;
};

// The reply stops taking commands once its body holds this many bytes: the
// rest are not done, and its last line says so.
inline constexpr std::size_t kMaxReplyBody = 1024 * 1024;

// Does the commands for `node` against `subscriptions` (changed in place)
// in their order.
RequestOutcome DoFilefixRequest(const FilefixContext& context, const FtnAddress& node,
                                const std::vector<FilefixCommand>& commands,
                                Subscriptions* subscriptions);

// True when `tag` (upper case) matches a pattern of `deny`.
bool IsDenied(const std::vector<std::string>& deny, const std::string& tag);

}  // namespace orvane
