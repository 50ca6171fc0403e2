#include "config/hub_settings.h"

#include <cstdint>
#include <optional>

#include "util/files.h"
#include "util/text.h"

namespace orvane {

const std::vector<Downlink>& HubSettings::DownlinksOf(std::string_view tag) const {
  static const std::vector<Downlink> kNone;
  std::string key = CutCopy(tag, kMaxHubTagLength);
  UpCaseInPlace(key);
  auto found = forwards.find(key);
  return found == forwards.end() ? kNone : found->second;
}

std::vector<Downlink> HubSettings::PlannedDownlinksOf(std::string_view tag) const {
  std::vector<Downlink> planned;
  for (const Downlink& downlink : DownlinksOf(tag)) {
    if (!IsPaused(downlink.address)) planned.push_back(downlink);
  }
  return planned;
}

bool HubSettings::IsPaused(const FtnAddress& node) const { return HoldsNode(paused, node); }

const Downlink* FindDownlink(const std::vector<Downlink>& downlinks, const FtnAddress& node) {
  for (const Downlink& downlink : downlinks) {
    if (SameNode(downlink.address, node)) return &downlink;
  }
  return nullptr;
}

void AddDownlink(std::vector<Downlink>& downlinks, const FtnAddress& node, const Link& link) {
  if (FindDownlink(downlinks, node) == nullptr) downlinks.push_back({node, link.password});
}

// The link of `address`, by node (a link written with a domain matches one
// written without).
const Link* LinkOf(const std::vector<Link>& links, const FtnAddress& address) {
  // The first matching link wins, and one whose address does not parse is skipped. The result
  // points into `links` and holds only while that vector is unchanged.
  for (const Link& link : links) {
    std::optional<FtnAddress> parsed = ParseFtnAddress(link.address);
    if (parsed && SameNode(*parsed, address)) return &link;
  }
  return nullptr;
}

void WriteStoredAddress(const FtnAddress& address, BinaryWriter* out) {
  for (uint16_t number : {address.zone, address.net, address.node, address.point}) {
    out->U16(number);
  }
  out->Text(address.domain);
}

bool ReadStoredAddress(BinaryReader* in, FtnAddress* address) {
  return in->U16(&address->zone) && in->U16(&address->net) && in->U16(&address->node) &&
         in->U16(&address->point) && in->Text(&address->domain);
}

namespace {

// An absent or empty value gives an empty string, which means "not set" to the checks in
// ReadHubSettings. That is why a separator is added only to a value that has text.
std::string DirValue(const KeywordList& list, std::string_view keyword) {
  const std::string& value = list.GetValue(keyword);
  if (IsAbsent(value)) return {};
  std::string dir = StripQuotes(value);
  if (!dir.empty()) AddBackslash(dir);
  return dir;
}

// The reason a forward line is refused, "" when it is taken.
std::string ReadForward(std::string_view value, const std::vector<Link>& links,
                        std::map<std::string, std::vector<Downlink>>* forwards) {
  std::string tag = CutCopy(ExtractWord(1, value, Blanks()), kMaxHubTagLength);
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
    AddDownlink(downlinks, *address, *link);
  }
  return {};
}

}  // namespace

std::string ReadHubSettings(const KeywordList& list, const std::vector<Link>& links,
                            HubSettings* out, const ConfigPlaces& places) {
  HubSettings hub;
  hub.outbound = DirValue(list, "outbound");
  hub.hatch = DirValue(list, "hatch");
  const int count = list.CountOf("forward");
  for (int n = 1; n <= count; ++n) {
    const std::string& value = list.GetNthValue("forward", n);
    if (IsAbsent(value)) continue;
    std::string error = ReadForward(value, links, &hub.forwards);
    if (!error.empty()) return error + PlaceSuffix(places.Of("forward", n));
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
    if (!address)
      return "address " + value + " is no node address" + PlaceSuffix(places.Of("address"));
    hub.address = *address;
  } else if (const std::string& value = list.GetValue("address"); !IsAbsent(value)) {
    if (std::optional<FtnAddress> address = ParseFtnAddress(value)) hub.address = *address;
  }
  *out = std::move(hub);
  return {};
}

bool WriteHubSettings(const HubSettings& hub, BinaryWriter* out) {
  if (!FitsStoredText(hub.outbound) || !FitsStoredText(hub.hatch) ||
      !FitsStoredText(hub.address.domain))
    return false;
  if (!FitsStoredTable(hub.forwards.size())) return false;
  for (const auto& [tag, downlinks] : hub.forwards) {
    if (!FitsStoredText(tag) || !FitsStoredTable(downlinks.size())) return false;
    for (const Downlink& downlink : downlinks) {
      if (!FitsStoredText(downlink.address.domain) || !FitsStoredText(downlink.password))
        return false;
    }
  }
  out->Text(hub.outbound);
  out->Text(hub.hatch);
  WriteStoredAddress(hub.address, out);
  out->WriteTableHead(static_cast<uint16_t>(hub.forwards.size()));
  for (const auto& [tag, downlinks] : hub.forwards) {
    out->Text(tag);
    out->U16(static_cast<uint16_t>(downlinks.size()));
    for (const Downlink& downlink : downlinks) {
      WriteStoredAddress(downlink.address, out);
      out->Text(downlink.password);
    }
  }
  out->WriteTableTail();
  return true;
}

bool ReadHubSettings(BinaryReader* in, HubSettings* out) {
  HubSettings hub;
  TableHead head;
  if (!in->Text(&hub.outbound) || !in->Text(&hub.hatch) || !ReadStoredAddress(in, &hub.address) ||
      !in->ReadTableHead(&head) || head.capacity < head.count) {
    return false;
  }
  for (uint16_t i = 0; i < head.count; ++i) {
    std::string tag;
    uint16_t count = 0;
    if (!in->Text(&tag) || tag.empty() || !in->U16(&count) || count == 0) return false;
    std::vector<Downlink>& downlinks = hub.forwards[tag];
    if (!downlinks.empty()) return false;
    for (uint16_t n = 0; n < count; ++n) {
      Downlink downlink;
      if (!ReadStoredAddress(in, &downlink.address) || !in->Text(&downlink.password)) return false;
      downlinks.push_back(std::move(downlink));
    }
  }
  if (!in->ReadTableTail()) return false;
  // What the text form refuses: forwards without an outbound, a hub without
  // an address of its own.
  if (!hub.forwards.empty() && hub.outbound.empty()) return false;
  if (hub.IsHub() && hub.address.zone == 0) return false;
  *out = std::move(hub);
  return true;
}

// `program_dir` must already end in a separator, as the name is appended directly: "/orvane/"
// gives "/orvane/ticout" and then the closing separator.
std::string OutgoingTicDir(std::string_view program_dir) {
  std::string dir(program_dir);
  dir += "ticout";
  dir.push_back(kPathSeparator);
  return dir;
}

}  // namespace orvane
