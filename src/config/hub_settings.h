// The settings of a station that feeds other nodes (a hub) and starts files
// on their way (hatches them), read from the main configuration's keyword
// list: `outbound DIR`, `forward TAG ADDR [ADDR ...]`, `hatch DIR`, and the
// station's `address`, which a hub must have. The pipeline forwards and
// hatches by them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_reader.h"
#include "config/keyword_list.h"
#include "config/link.h"
#include "ftn/address.h"
#include "util/binary_io.h"

namespace orvane {

// A node an area's files are sent to, with its TIC password (empty: none),
// taken from its `link` line.
struct Downlink {
  FtnAddress address;
  std::string password;
  friend bool operator==(const Downlink&, const Downlink&) = default;
};

// The downlink of `downlinks` that is `node` (by SameNode), or null.
const Downlink* FindDownlink(const std::vector<Downlink>& downlinks, const FtnAddress& node);
// Adds `node` to an area's `downlinks` with the password of its `link`,
// unless the node is there already (by SameNode): each node once.
void AddDownlink(std::vector<Downlink>& downlinks, const FtnAddress& node, const Link& link);

struct HubSettings {
  FtnAddress address;    // this station; valid when forwards or hatch are set
  std::string outbound;  // the mailer's outbound; ends with a separator, or empty
  std::string hatch;     // the sysop's hatch directory; ends with a separator, or empty
  // The downlinks of each area, by upper-cased tag, in the order of the
  // configuration, each node once.
  // FORWARDS.CFG's subscriptions are among them (config/forwards_file.h).
  std::map<std::string, std::vector<Downlink>> forwards;
  // Downlinks that asked for no files for now: they keep their
  // subscriptions, and no forward is planned for them (FORWARDS.CFG's
  // `paused` lines).
  std::vector<FtnAddress> paused;

  // True when the station forwards or hatches, and so needs `address`.
  bool IsHub() const { return !forwards.empty() || !hatch.empty(); }
  // The downlinks of `tag` (case-blind); empty for an area nobody takes.
  const std::vector<Downlink>& DownlinksOf(std::string_view tag) const;
  // DownlinksOf without the paused ones: those a filed file is sent to.
  std::vector<Downlink> PlannedDownlinksOf(std::string_view tag) const;
  bool IsPaused(const FtnAddress& node) const;
  friend bool operator==(const HubSettings&, const HubSettings&) = default;
};

// Area tags are compared as the TIC reader takes them: upper case, 50 wide.
inline constexpr std::size_t kMaxHubTagLength = 50;

// Reads the hub settings from `list`, the main configuration as read (before
// any default is set into it: a missing `address` must be seen as missing),
// with `links` (Settings::links) for the downlinks' passwords. The address
// is taken whenever it is a node address (subscriptions of FORWARDS.CFG may
// make a hub of a station without forward lines); a hub must have one.
// Returns "" on success, or the reason for a start-up error, which the
// caller shows after "Error: " before it ends the run with exit code 1; a
// reason that comes from one line ends with its place from `places`.
std::string ReadHubSettings(const KeywordList& list, const std::vector<Link>& links,
                            HubSettings* out, const ConfigPlaces& places = {});

// The settings in the binary form of the main configuration: the outbound
// and hatch directories, the address, and each area's downlinks. False,
// with nothing written, when a text is longer than a stored text holds.
bool WriteHubSettings(const HubSettings& settings, BinaryWriter* out);
// Reads what WriteHubSettings wrote. False, with `out` unchanged, when the
// image ends early or holds what the text form would have refused.
bool ReadHubSettings(BinaryReader* in, HubSettings* out);

// A node address in the binary form of the main configuration: zone, net,
// node and point, 16 bits each, and the domain as a stored text.
void WriteStoredAddress(const FtnAddress& address, BinaryWriter* out);
bool ReadStoredAddress(BinaryReader* in, FtnAddress* address);

// The link of `address`, by node (a link written with a domain matches one
// written without); null when it is no link.
const Link* LinkOf(const std::vector<Link>& links, const FtnAddress& address);

// Where the station keeps the TICs it has made for its downlinks until the
// mailer has sent them: "ticout" beside the configuration. `program_dir`
// ends with a separator.
std::string OutgoingTicDir(std::string_view program_dir);

}  // namespace orvane
