#include "ftn/netmail_kludges.h"

#include <optional>

#include "ftn/echomail_lines.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr char kKludgeStart = '\x01';

// The value of the kludge `name` ("INTL") on `line`, or nullopt for another
// line. The name is followed by a blank, or by a colon and a blank.
std::optional<std::string_view> KludgeValue(std::string_view line, std::string_view name) {
  if (line.size() < 1 + name.size() || line[0] != kKludgeStart) return std::nullopt;
  if (line.substr(1, name.size()) != name) return std::nullopt;
  std::string_view rest = line.substr(1 + name.size());
  if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
  if (rest.empty() || (rest[0] != ' ' && rest[0] != '\t')) return std::nullopt;
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
  return rest;
}

std::optional<uint16_t> PointOf(std::string_view value) {
  const std::string word = ExtractWord(1, value, Blanks());
  int64_t point = 0;
  if (word.size() > 5 || !ParseSize(word, &point) || point > 65535) return std::nullopt;
  return static_cast<uint16_t>(point);
}

std::string Ftn3d(const FtnAddress& address) {
  return DecimalText(address.zone) + ":" + DecimalText(address.net) + "/" +
         DecimalText(address.node);
}

}  // namespace

std::vector<std::string_view> MessageLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

NetmailAddresses NetmailAddressesOf(const StoredHeader& header, std::string_view text,
                                    uint16_t own_zone) {
  NetmailAddresses found;
  found.from = {header.orig_zone, header.orig_net, header.orig_node, header.orig_point, ""};
  found.to = {header.dest_zone, header.dest_net, header.dest_node, header.dest_point, ""};
  bool intl_seen = false;
  for (std::string_view line : MessageLines(text)) {
    if (line.empty() || line[0] != kKludgeStart) continue;
    if (std::optional<std::string_view> intl = KludgeValue(line, "INTL"); intl && !intl_seen) {
      std::optional<FtnAddress> to = ParseFtnAddress(ExtractWord(1, *intl, Blanks()));
      std::optional<FtnAddress> from = ParseFtnAddress(ExtractWord(2, *intl, Blanks()));
      if (to && from) {
        intl_seen = true;
        found.to.zone = to->zone;
        found.to.net = to->net;
        found.to.node = to->node;
        found.from.zone = from->zone;
        found.from.net = from->net;
        found.from.node = from->node;
      }
    } else if (std::optional<std::string_view> fmpt = KludgeValue(line, "FMPT")) {
      if (std::optional<uint16_t> point = PointOf(*fmpt)) found.from.point = *point;
    } else if (std::optional<std::string_view> topt = KludgeValue(line, "TOPT")) {
      if (std::optional<uint16_t> point = PointOf(*topt)) found.to.point = *point;
    }
  }
  if (found.from.zone == 0) found.from.zone = own_zone;
  if (found.to.zone == 0) found.to.zone = own_zone;
  return found;
}

std::string MsgidOf(std::string_view text) {
  for (std::string_view line : MessageLines(text)) {
    if (line.substr(0, kMsgidKludge.size()) == kMsgidKludge) {
      return TrimCopy(line.substr(kMsgidKludge.size()));
    }
  }
  return {};
}

std::string IntlLine(const FtnAddress& to, const FtnAddress& from) {
  return "\x01INTL " + Ftn3d(to) + " " + Ftn3d(from);
}

std::string FmptLine(uint16_t point) {
  return "\x01"
         "FMPT " +
         DecimalText(point);
}

std::string ToptLine(uint16_t point) { return "\x01TOPT " + DecimalText(point); }

std::string ReplyLine(std::string_view msgid) { return "\x01REPLY: " + std::string(msgid); }

}  // namespace orvane
