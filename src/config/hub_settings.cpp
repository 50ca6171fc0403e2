#include "config/hub_settings.h"

#include <optional>

#include "util/files.h"
#include "util/text.h"

namespace orvane {

namespace {

// Area tags are compared as the TIC reader takes them: upper case, 50 wide.
constexpr std::size_t kMaxTagLength = 50;

std::string DirValue(const KeywordList& list, std::string_view keyword) {
  const std::string& value = list.GetValue(keyword);
  if (IsAbsent(value)) return {};
  std::string dir = StripQuotes(value);
  if (!dir.empty()) AddBackslash(dir);
  return dir;
}

// The link of `address`, by node (a link written with a domain matches one
// written without).
const Link* LinkOf(const std::vector<Link>& links, const FtnAddress& address) {
  for (const Link& link : links) {
    std::optional<FtnAddress> parsed = ParseFtnAddress(link.address);
    if (parsed && SameNode(*parsed, address)) return &link;
  }
  return nullptr;
}

std::string ReadForward(std::string_view value, const std::vector<Link>& links,
                        std::map<std::string, std::vector<Downlink>>* forwards) {
  std::string tag = CutCopy(ExtractWord(1, value, Blanks()), kMaxTagLength);
  UpCaseInPlace(tag);
  if (tag.empty()) return "forward without an area tag";
  if (ExtractWord(2, value, Blanks()).empty()) return "forward " + tag + " names no downlink";
  std::vector<Downlink>& downlinks = (*forwards)[tag];
  for (std::size_t n = 2;; ++n) {
    const std::string word = ExtractWord(n, value, Blanks());
    if (word.empty()) break;
    std::optional<FtnAddress> address = ParseFtnAddress(word);
    if (!address) return "forward " + tag + ": " + word + " is no node address";
    const Link* link = LinkOf(links, *address);
    if (link == nullptr) return "forward " + tag + ": " + word + " is not a link";
    bool listed = false;
    for (const Downlink& downlink : downlinks) listed |= SameNode(downlink.address, *address);
    if (!listed) downlinks.push_back({*address, link->password});
  }
  return {};
}

}  // namespace

const std::vector<Downlink>& HubSettings::DownlinksOf(std::string_view tag) const {
  static const std::vector<Downlink> kNone;
  std::string key = CutCopy(tag, kMaxTagLength);
  UpCaseInPlace(key);
  auto found = forwards.find(key);
  return found == forwards.end() ? kNone : found->second;
}

std::string ReadHubSettings(const KeywordList& list, const std::vector<Link>& links,
                            HubSettings* out) {
  HubSettings hub;
  hub.outbound = DirValue(list, "outbound");
  hub.hatch = DirValue(list, "hatch");
  const int count = list.CountOf("forward");
  for (int n = 1; n <= count; ++n) {
    const std::string& value = list.GetNthValue("forward", n);
    if (IsAbsent(value)) continue;
    std::string error = ReadForward(value, links, &hub.forwards);
    if (!error.empty()) return error;
  }
  if (!hub.forwards.empty() && hub.outbound.empty()) {
    return "forward needs the mailer's outbound (outbound DIR)";
  }
  if (hub.IsHub()) {
    const std::string& value = list.GetValue("address");
    if (IsAbsent(value) || TrimCopy(value).empty()) {
      return "forward and hatch need this station's address (address ZONE:NET/NODE)";
    }
    std::optional<FtnAddress> address = ParseFtnAddress(value);
    if (!address) return "address " + value + " is no node address";
    hub.address = *address;
  }
  *out = std::move(hub);
  return {};
}

std::string OutgoingTicDir(std::string_view program_dir) {
  std::string dir(program_dir);
  dir += "ticout";
  dir.push_back(kPathSeparator);
  return dir;
}

}  // namespace orvane
