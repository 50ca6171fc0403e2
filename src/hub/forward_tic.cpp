#include "hub/forward_tic.h"

#include <optional>

#include "tic/long_names.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

// Every node the TIC's Seenby lines name; a line may hold several.
std::vector<FtnAddress> SeenByNodes(const KeywordList& tic) {
  std::vector<FtnAddress> nodes;
  const int count = tic.CountOf("SEENBY");
  for (int n = 1; n <= count; ++n) {
    const std::string& value = tic.GetNthValue("SEENBY", n);
    for (std::size_t w = 1;; ++w) {
      std::string word = ExtractWord(w, value, Blanks());
      if (word.empty()) break;
      if (std::optional<FtnAddress> node = ParseFtnAddress(word)) nodes.push_back(*node);
    }
  }
  return nodes;
}

bool Contains(const std::vector<FtnAddress>& nodes, const FtnAddress& node) {
  for (const FtnAddress& present : nodes) {
    if (SameNode(present, node)) return true;
  }
  return false;
}

// "Keyword value" for every received line of `keyword` (upper case), in order.
void AddReceived(const KeywordList& tic, std::string_view keyword, std::string_view written,
                 std::vector<std::string>* lines) {
  const int count = tic.CountOf(keyword);
  for (int n = 1; n <= count; ++n) {
    lines->push_back(std::string(written) + " " + tic.GetNthValue(keyword, n));
  }
}

}  // namespace

std::vector<Downlink> ForwardTargets(const std::vector<Downlink>& area_downlinks,
                                     const KeywordList& received, const FtnAddress& own) {
  std::vector<FtnAddress> excluded = SeenByNodes(received);
  excluded.push_back(own);
  const std::string& from = received.GetValue("FROM");
  if (std::optional<FtnAddress> sender = ParseFtnAddress(from)) excluded.push_back(*sender);
  std::vector<Downlink> targets;
  for (const Downlink& downlink : area_downlinks) {
    if (Contains(excluded, downlink.address)) continue;
    excluded.push_back(downlink.address);  // a node listed twice gets one TIC
    targets.push_back(downlink);
  }
  return targets;
}

std::vector<std::string> ForwardTicLines(const ForwardSource& source, const Downlink& to,
                                         const std::vector<Downlink>& targets) {
  const KeywordList& tic = *source.received;
  const std::string own = FormatFtn4d(source.own);
  std::vector<std::string> lines;
  AddReceived(tic, "AREA", "Area", &lines);
  AddReceived(tic, "ORIGIN", "Origin", &lines);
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
  AddReceived(tic, "SEENBY", "Seenby", &lines);
  std::vector<FtnAddress> seen = SeenByNodes(tic);
  auto add_seen = [&](const FtnAddress& node) {
    if (Contains(seen, node)) return;
    seen.push_back(node);
    lines.push_back("Seenby " + FormatFtn4d(node));
  };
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

}  // namespace orvane
