#include "hub/forward_tic.h"

#include <optional>
#include <set>
#include <utility>

#include "tic/long_names.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

// Every node the TIC's Seenby lines name, each once, in the order first
// named; a line may hold several, and a word that is no address names none.
// A sender chooses how many lines and words there are: linear in them.
std::vector<FtnAddress> SeenByNodes(const KeywordList& tic) {
  std::vector<FtnAddress> nodes;
  std::set<uint64_t> named;
  const int count = tic.CountOf("SEENBY");
  for (int n = 1; n <= count; ++n) {
    const std::string_view value = tic.GetNthValue("SEENBY", n);
    std::size_t at = 0;
    while (at < value.size()) {
      if (Blanks().Contains(static_cast<unsigned char>(value[at]))) {
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < value.size() && !Blanks().Contains(static_cast<unsigned char>(value[end]))) {
        ++end;
      }
      std::optional<FtnAddress> node = ParseFtnAddress(value.substr(at, end - at));
      if (node && named.insert(NodeKey(*node)).second) nodes.push_back(std::move(*node));
      at = end;
    }
  }
  return nodes;
}

// "Keyword value" for every received line of `keyword` (upper case), in order.
void AddReceived(const KeywordList& tic, std::string_view keyword, std::string_view written,
                 std::vector<std::string>* lines) {
  const int count = tic.CountOf(keyword);
  for (int n = 1; n <= count; ++n) {
    lines->push_back(std::string(written) + " " + tic.GetNthValue(keyword, n));
  }
}

// "Keyword value" for the first received line of `keyword`, cut to `width`
// (npos: whole); nothing when there is none. A receiver that takes another of several lines
// than this station did would file the file elsewhere.
void AddFirstReceived(const KeywordList& tic, std::string_view keyword, std::string_view written,
                      std::size_t width, std::vector<std::string>* lines) {
  const std::string& value = tic.GetValue(keyword);
  if (IsAbsent(value)) return;
  lines->push_back(std::string(written) + " " + CutCopy(value, width));
}

}  // namespace

std::vector<Downlink> ForwardTargets(const std::vector<Downlink>& area_downlinks,
                                     const KeywordList& received, const FtnAddress& own) {
  std::set<uint64_t> excluded;
  for (const FtnAddress& node : SeenByNodes(received)) excluded.insert(NodeKey(node));
  excluded.insert(NodeKey(own));
  const std::string& from = received.GetValue("FROM");
  if (std::optional<FtnAddress> sender = ParseFtnAddress(from)) excluded.insert(NodeKey(*sender));
  std::vector<Downlink> targets;
  for (const Downlink& downlink : area_downlinks) {
    // A node listed twice gets one TIC.
    if (!excluded.insert(NodeKey(downlink.address)).second) continue;
    targets.push_back(downlink);
  }
  return targets;
}

std::vector<std::string> ForwardTicLines(const ForwardSource& source, const Downlink& to,
                                         const std::vector<Downlink>& targets) {
  const KeywordList& tic = *source.received;
  const std::string own = FormatFtn4d(source.own);
  std::vector<std::string> lines;
  AddFirstReceived(tic, "AREA", "Area", kMaxHubTagLength, &lines);
  AddFirstReceived(tic, "ORIGIN", "Origin", std::string::npos, &lines);
  lines.push_back("From " + own);
  lines.push_back("To " + FormatFtn4d(to.address));
  lines.push_back("File " + source.file.name);
  if (!IsDosName(source.file.name)) lines.push_back("Lfile " + source.file.name);
  lines.push_back("Size " + DecimalText(source.file.size));
  lines.push_back("Crc " + HexLong(source.file.crc));
  AddReceived(tic, "DESC", "Desc", &lines);
  AddReceived(tic, "LDESC", "LDesc", &lines);
  AddReceived(tic, "REPLACES", "Replaces", &lines);
  lines.push_back("Created by " + source.created_by);
  AddReceived(tic, "PATH", "Path", &lines);
  lines.push_back("Path " + own + " " + DecimalText(source.unix_seconds) + " " +
                  UtcAscTime(source.unix_seconds) + " UTC");
  std::vector<FtnAddress> received_seen = SeenByNodes(tic);
  // The nodes the latest hops sent the file to come last: they are the ones
  // nearest this station's downlinks.
  const std::size_t dropped =
      received_seen.size() > kMaxForwardedSeenBy ? received_seen.size() - kMaxForwardedSeenBy : 0;
  std::set<uint64_t> seen;
  auto add_seen = [&](const FtnAddress& node) {
    if (!seen.insert(NodeKey(node)).second) return;
    lines.push_back("Seenby " + FormatFtn4d(node));
  };
  for (std::size_t n = dropped; n < received_seen.size(); ++n) add_seen(received_seen[n]);
  add_seen(source.own);
  for (const Downlink& target : targets) add_seen(target.address);
  if (!to.password.empty()) lines.push_back("Pw " + to.password);
  return lines;
}

std::string ForwardTicText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string WithTicPassword(std::string_view text, std::string_view password) {
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end == std::string_view::npos ? end : end + 1);
    text.remove_prefix(line.size());
    const std::string keyword = ExtractWord(1, line.substr(0, line.find('\r')), Blanks());
    if (UpCaseCopy(keyword) != "PW") out += line;
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  if (!password.empty()) out += "Pw " + std::string(password) + "\r\n";
  return out;
}

}  // namespace orvane
