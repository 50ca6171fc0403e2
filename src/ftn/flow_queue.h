// A node's flow file in the mailer's binkley-style outbound as one run adds
// to it: each forwarded file gets a line with its full host path (sent and
// kept) and a line "^" + its TIC's path (sent and deleted by the mailer).
//
// The run takes the node's busy flag at its first forward and holds it to
// the end of the run, so that no other program changes the file meanwhile,
// and adds the lines of many forwards in one write. Nothing ever reads the
// whole file: before the run's first write the file's size is recorded in
// a mark of the node, kept in the station's own directory until the caller
// says that every forward whose line went in is known to be queued. A run
// that ends before that leaves the mark, and the next one looks only at the
// part of the file written since, to tell which forwards it holds already.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ftn/address.h"
#include "ftn/binkley_outbound.h"
#include "ftn/busy_flag.h"
#include "platform/host.h"

namespace orvane {

struct FlowQueueSettings {
  std::string outbound;   // the mailer's outbound (binkd's `outbound`)
  uint16_t own_zone = 0;  // the zone of the station's address
  BusyWait busy;
  // The station's own directory (ending with a separator) that keeps the
  // marks, named after their nodes (FlowMarkName).
  std::string mark_dir;
};

// "zzzznnnnnnnnpppp.fwm": the node's zone, net, node and point in lower-case
// hex.
std::string FlowMarkName(const FtnAddress& node);
// The node a mark's name stands for; nullopt for any other name.
std::optional<FtnAddress> ParseFlowMarkName(std::string_view name);

enum class NodeHold {
  kHeld,    // the flag is this run's
  kBusy,    // another holds it: the node's forwards wait for a later run
  kFailed,  // the flag could not be made or removed: the same
};

class NodeFlow {
 public:
  NodeFlow(Host& host, const FlowQueueSettings& settings, const FtnAddress& node);
  // Releases a flag still held; the mark stays.
  ~NodeFlow() = default;
  NodeFlow(const NodeFlow&) = delete;
  NodeFlow& operator=(const NodeFlow&) = delete;

  // Takes the node's busy flag at the first call, waiting for another's as
  // the settings say, and reads the mark an earlier run left; every later
  // call answers the same at once. For kBusy and kFailed, `error` says what
  // stood in the way.
  NodeHold Take(std::string* error);
  // Whether an earlier Take has the flag.
  bool held() const { return hold_ == NodeHold::kHeld; }
  // What taking the flag removed of another's stale flag, for the sysop.
  const std::string& stale_removed() const { return flag_.stale_removed(); }

  // Whether an earlier run left a mark: lines it added may not be known to
  // be queued. Without one, no line of an earlier run is unconfirmed.
  bool HasEarlierMark() const { return earlier_.has_value(); }
  // Calls `tic_path` with the path of every TIC line of the file from the
  // earlier mark on (or of the whole file, when it has shrunk below it),
  // sent or not. False when the file could not be read, or is no regular
  // file (a link is not followed, a pipe not waited on). Needs kHeld.
  bool ReadSinceMark(const std::function<void(std::string_view tic_path)>& tic_path);

  // Adds `lines` (whole lines, each ended by '\n') in one write, having
  // recorded the mark first when the run has not yet. True, or false with
  // `error` when nothing usable was added: also when the flow file is no
  // regular file, which is never written through. Needs kHeld.
  bool Append(std::string_view lines, std::string* error);

  // Releases the flag: the file is not changed again in this run.
  void Release();
  // Ends the node's part in the run: with kSettled the mark is removed
  // (every forward whose line went in, in this run or an earlier one, is
  // known to be queued), else it stays; the flag is released.
  enum class Marks { kSettled, kKeep };
  void Finish(Marks marks);

  const FtnAddress& node() const { return node_; }
  const std::string& flow() const { return names_.flow; }

 private:
  struct Mark {
    int64_t offset = 0;
    std::string flow;  // the flow file's host path it was taken of
  };
  std::optional<Mark> ReadMark();
  bool WriteMark(const Mark& mark);
  // The offset the run's lines must be looked for from, recorded before the
  // first of them goes in; `size` is the file's size now.
  bool RecordMark(int64_t size);
  // Whether no entry at all stands under the flow file's name (a link or a
  // pipe there is one).
  bool FlowIsMissing();

  Host& host_;
  const FlowQueueSettings& settings_;
  FtnAddress node_;
  NodeOutbound names_;
  BusyFlag flag_;
  std::optional<NodeHold> hold_;
  std::string hold_error_;
  std::string mark_path_;
  std::optional<Mark> earlier_;  // what an earlier run left
  bool mark_recorded_ = false;   // this run's mark stands
  bool mark_file_ = false;       // a mark file is there (the earlier one or this run's)
};

// The error of a forward of `file_path`, a path that no flow file's line can
// hold (it holds a line end).
std::string UnfitForFlowError(std::string_view file_path);

// The two lines of a forward (without line ends), from host paths.
std::string FileFlowLine(std::string_view file_host_path);
std::string TicFlowLine(std::string_view tic_host_path);
// Whether a host path can stand on a line of its own.
bool FitsOnAFlowLine(std::string_view host_path);

}  // namespace orvane
