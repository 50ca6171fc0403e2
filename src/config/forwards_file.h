// FORWARDS.CFG beside the configuration: the subscriptions the downlinks
// made through the filefix robot, in the main configuration's syntax:
// `forward TAG ADDR [ADDR ...]` lines and `paused ADDR [ADDR ...]` lines,
// ';' starting a comment. A run reads it after the main configuration, under
// the station lock; a downlink gets an area when either file names it. The
// robot rewrites it whole (ForwardsFile::Write), and the sysop may edit it
// between runs; comments are not kept by a rewrite.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/hub_settings.h"
#include "config/link.h"
#include "ftn/address.h"
#include "platform/host.h"

namespace orvane {

// The subscriptions of FORWARDS.CFG, each node once per area (nodes are
// compared by SameNode).
class Subscriptions {
 public:
  // The nodes of each area, by upper-cased tag, in the order they came.
  const std::map<std::string, std::vector<FtnAddress>>& forwards() const { return forwards_; }
  const std::vector<FtnAddress>& paused() const { return paused_; }

  bool Has(std::string_view tag, const FtnAddress& node) const;
  // True when it was not there (and now is).
  bool Add(std::string_view tag, const FtnAddress& node);
  // True when it was there (and now is not).
  bool Remove(std::string_view tag, const FtnAddress& node);
  bool IsPaused(const FtnAddress& node) const;
  // True when the state changed.
  bool Pause(const FtnAddress& node);
  bool Resume(const FtnAddress& node);
  friend bool operator==(const Subscriptions&, const Subscriptions&) = default;

 private:
  std::map<std::string, std::vector<FtnAddress>> forwards_;
  std::vector<FtnAddress> paused_;
};

// FORWARDS.CFG in `program_dir` (ending with a separator).
std::string ForwardsFilePath(std::string_view program_dir);

// The text a rewrite gives: a comment line, then a forward line for each
// area (nodes in the order they came, a few to a line) and the paused
// nodes, CR LF line ends.
std::string ForwardsText(const Subscriptions& subscriptions);

class ForwardsFile {
 public:
  // `path` is the file (ForwardsFilePath); its rewrite goes beside it.
  ForwardsFile(Host& host, std::string path);

  // Reads the file into `out`; a missing file is no subscription. Returns
  // "" on success, or the start-up error that names the file, the line and
  // what is wrong (an unknown keyword, a forward without tag or node, a
  // value that is no node address, a line too long to be read whole), or
  // the file and why a file that is there cannot be opened (a directory,
  // no permission). A read error after opening raises a runtime error.
  // Removes a rewrite a killed run left first.
  std::string Read(Subscriptions* out);
  // The same, changing nothing: a rewrite a killed run left stays.
  std::string Parse(Subscriptions* out) const;
  // Replaces the file by ForwardsText, whole: written beside it, flushed to
  // the disk and renamed over it (util/temp_file.h, ReplaceWhole). 0 or the
  // DOS error of the step that failed; the old file then stays.
  DosError Write(const Subscriptions& subscriptions);

 private:
  Host& host_;
  std::string path_;
  std::string rewrite_path_;
};

// Adds the subscriptions of nodes that are links to `hub` (with their link
// passwords), beside the forward lines of the main configuration, and takes
// its paused nodes. A node that is no link is left out with a warning's text
// (without "Warning: ") in `warnings` (its lines stay in the file). Returns "" on success, or the
// start-up error of a hub that gets downlinks this way and lacks an
// outbound or an address of its own.
std::string AddSubscriptions(const Subscriptions& subscriptions, const std::vector<Link>& links,
                             HubSettings* hub, std::vector<std::string>* warnings);

}  // namespace orvane
