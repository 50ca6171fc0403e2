#include "config/forwards_file.h"

#include <algorithm>
#include <optional>

#include "config/config_problem.h"
#include "util/error_text.h"
#include "util/files.h"
#include "util/format.h"
#include "util/temp_file.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

constexpr std::string_view kFileName = "FORWARDS.CFG";
// Far more than a line the robot writes; a longer one is refused, never cut
// into other addresses.
constexpr std::size_t kMaxLine = 64 * 1024;
constexpr std::size_t kNodesPerLine = 8;
constexpr std::string_view kHeading =
    "; The downlinks' own subscriptions, kept by the filefix robot of pelmark.\r\n"
    "; Edit between runs; a rewrite keeps the lines, not the comments.\r\n";

bool Drop(std::vector<FtnAddress>& nodes, const FtnAddress& node) {
  auto found = std::find_if(nodes.begin(), nodes.end(),
                            [&](const FtnAddress& other) { return SameNode(other, node); });
  if (found == nodes.end()) return false;
  nodes.erase(found);
  return true;
}

// The nodes of words 2, 3, ... of `value`: "" on success, else what is wrong.
std::string NodesOf(std::string_view value, std::size_t first_word,
                    std::vector<FtnAddress>* nodes) {
  for (std::size_t n = first_word;; ++n) {
    const std::string word = ExtractWord(n, value, Blanks());
    if (word.empty()) return {};
    std::optional<FtnAddress> address = ParseFtnAddress(word);
    if (!address) return word + " is no node address";
    nodes->push_back(*address);
  }
}

// One line of the file: "" when it is taken (or is empty), else the error.
std::string ReadLine(std::string line, Subscriptions* out) {
  CutComment(line);
  Trim(line);
  if (line.empty()) return {};
  const std::string keyword = UpCaseCopy(ExtractWord(1, line, Blanks()));
  std::vector<FtnAddress> nodes;
  if (keyword == "FORWARD") {
    const std::string tag = UpCaseCopy(ExtractWord(2, line, Blanks()));
    if (tag.empty()) return "forward without an area tag";
    std::string error = NodesOf(line, 3, &nodes);
    if (!error.empty()) return "forward " + tag + ": " + error;
    if (nodes.empty()) return "forward " + tag + " names no downlink";
    for (const FtnAddress& node : nodes) out->Add(tag, node);
    return {};
  }
  if (keyword == "PAUSED") {
    std::string error = NodesOf(line, 2, &nodes);
    if (!error.empty()) return "paused: " + error;
    if (nodes.empty()) return "paused names no downlink";
    for (const FtnAddress& node : nodes) out->Pause(node);
    return {};
  }
  return "unknown keyword " + ExtractWord(1, line, Blanks());
}

void AppendNodeLines(std::string_view keyword, const std::vector<FtnAddress>& nodes,
                     std::string* text) {
  for (std::size_t at = 0; at < nodes.size(); at += kNodesPerLine) {
    std::string line(keyword);
    for (std::size_t n = at; n < nodes.size() && n < at + kNodesPerLine; ++n) {
      line += " " + FormatFtn5d(nodes[n]);
    }
    *text += line + "\r\n";
  }
}

}  // namespace

bool Subscriptions::Has(std::string_view tag, const FtnAddress& node) const {
  auto found = forwards_.find(UpCaseCopy(tag));
  return found != forwards_.end() && HoldsNode(found->second, node);
}

bool Subscriptions::Add(std::string_view tag, const FtnAddress& node) {
  std::vector<FtnAddress>& nodes = forwards_[UpCaseCopy(tag)];
  if (HoldsNode(nodes, node)) return false;
  nodes.push_back(node);
  return true;
}

bool Subscriptions::Remove(std::string_view tag, const FtnAddress& node) {
  auto found = forwards_.find(UpCaseCopy(tag));
  if (found == forwards_.end() || !Drop(found->second, node)) return false;
  if (found->second.empty()) forwards_.erase(found);
  return true;
}

bool Subscriptions::IsPaused(const FtnAddress& node) const { return HoldsNode(paused_, node); }

bool Subscriptions::Pause(const FtnAddress& node) {
  if (IsPaused(node)) return false;
  paused_.push_back(node);
  return true;
}

bool Subscriptions::Resume(const FtnAddress& node) { return Drop(paused_, node); }

std::string ForwardsFilePath(std::string_view program_dir) {
  return std::string(program_dir) + std::string(kFileName);
}

std::string ForwardsText(const Subscriptions& subscriptions) {
  std::string text(kHeading);
  for (const auto& [tag, nodes] : subscriptions.forwards()) {
    AppendNodeLines("forward " + tag, nodes, &text);
  }
  AppendNodeLines("paused", subscriptions.paused(), &text);
  return text;
}

ForwardsFile::ForwardsFile(Host& host, std::string path)
    : host_(host), path_(std::move(path)), rewrite_path_(RewritePathBeside(path_)) {}

std::string ForwardsFile::Read(Subscriptions* out) {
  if (FileExists(host_, rewrite_path_)) ForceDelete(host_, rewrite_path_);
  return Parse(out);
}

std::string ForwardsFile::Parse(Subscriptions* out) const {
  Subscriptions read;
  TextReader reader(host_);
  if (!reader.Open(path_)) {
    EntryType type = EntryType::kMissing;
    if (host_.EntryTypeOf(path_, &type) == kDosOk && type == EntryType::kMissing) {
      *out = std::move(read);
      return {};
    }
    // Taken for no subscription, a file that is there would have the run
    // forward nothing to the downlinks it names, and the robot's next
    // rewrite drop them all.
    ScopedFile file(host_);
    DosError error = file.Open(path_, OpenMode::kRead);
    if (error == kDosOk) error = kDosAccessDenied;
    return "Can not open file " + host_.HostPath(path_) + " (" + ErrorMessage(error) + ")";
  }
  std::string line;
  for (int number = 1; reader.ReadLine(&line, kMaxLine); ++number) {
    std::string error = line.size() >= kMaxLine ? "line too long" : ReadLine(line, &read);
    if (!error.empty()) {
      return error + PlaceSuffix(LinePlace{host_.HostPath(path_), number});
    }
  }
  *out = std::move(read);
  return {};
}

DosError ForwardsFile::Write(const Subscriptions& subscriptions) {
  return ReplaceWhole(host_, path_, rewrite_path_, ForwardsText(subscriptions));
}

std::string AddSubscriptions(const Subscriptions& subscriptions, const std::vector<Link>& links,
                             HubSettings* hub, std::vector<std::string>* warnings) {
  std::vector<FtnAddress> warned;
  bool added = false;
  for (const auto& [tag, nodes] : subscriptions.forwards()) {
    const std::string key = CutCopy(tag, kMaxHubTagLength);
    for (const FtnAddress& node : nodes) {
      const Link* link = LinkOf(links, node);
      if (link == nullptr) {
        if (!HoldsNode(warned, node)) {
          warned.push_back(node);
          warnings->push_back(std::string(kFileName) + " names " + FormatFtn4d(node) +
                              ", which is not a link: not forwarded to");
        }
        continue;
      }
      AddDownlink(hub->forwards[key], node, *link);
      added = true;
    }
  }
  hub->paused = subscriptions.paused();
  if (!added) return {};
  if (hub->outbound.empty()) {
    return std::string(kFileName) + " subscribes downlinks: forward needs the mailer's outbound " +
           "(outbound DIR)";
  }
  if (hub->address.zone == 0) {
    return std::string(kFileName) +
           " subscribes downlinks: forward needs this station's address (address ZONE:NET/NODE)";
  }
  return {};
}

}  // namespace orvane
