// The settings of a station that feeds other nodes (a hub) and starts files
// on their way (hatches them), as plain values. The configuration reads them
// (config/hub_settings.h) and the TIC pipeline forwards and hatches by them;
// both meet here, below either.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "util/ftn_address.h"

namespace orvane {

// A node an area's files are sent to, with its TIC password (empty: none),
// taken from its `link` line.
struct Downlink {
  FtnAddress address;
  std::string password;
  friend bool operator==(const Downlink&, const Downlink&) = default;
};

struct HubSettings {
  FtnAddress address;    // this station; valid when forwards or hatch are set
  std::string outbound;  // the mailer's outbound; ends with a separator, or empty
  std::string hatch;     // the sysop's hatch directory; ends with a separator, or empty
  // The downlinks of each area, by upper-cased tag, in the order of the
  // configuration, each node once.
  std::map<std::string, std::vector<Downlink>> forwards;

  // True when the station forwards or hatches, and so needs `address`.
  bool IsHub() const { return !forwards.empty() || !hatch.empty(); }
  // The downlinks of `tag` (case-blind); empty for an area nobody takes.
  const std::vector<Downlink>& DownlinksOf(std::string_view tag) const;
  friend bool operator==(const HubSettings&, const HubSettings&) = default;
};

// Area tags are compared as the TIC reader takes them: upper case, 50 wide.
inline constexpr std::size_t kMaxHubTagLength = 50;

}  // namespace orvane
