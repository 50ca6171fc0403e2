/*
 * Finds an area's downlinks by its tag, cut and upper-cased first to match the map's keys.
 */
#include "util/hub_settings.h"

#include "util/text.h"

namespace orvane {

const std::vector<Downlink>& HubSettings::DownlinksOf(std::string_view tag) const {
  // Static, since a miss returns a reference to it.
  static const std::vector<Downlink> kNone;
  std::string key = CutCopy(tag, kMaxHubTagLength);
  UpCaseInPlace(key);
  auto found = forwards.find(key);
  return found == forwards.end() ? kNone : found->second;
}

}  // namespace orvane
