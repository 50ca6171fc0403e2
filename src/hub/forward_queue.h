// The forwards of one run on their way into the mailer's flow files
// (ftn/flow_queue.h): one batch for each node, whose busy flag is taken at
// its first forward (waited for once) and held to the end of the run, and
// whose lines go in with one write for many forwards. After each write the
// plans whose forwards are all queued are removed, and those of which some
// wait (a busy node) are rewritten to hold only those; the marks of the
// nodes go once no plan needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/hub_settings.h"
#include "ftn/flow_queue.h"
#include "hub/forward_plan.h"
#include "platform/host.h"
#include "report/reporter.h"

namespace orvane {

// Shows and logs one forward of `file` to `to`: queued when `how` is empty,
// else how it stands ("waits: ...", "dropped: ...").
void ShowForward(Reporter& reporter, std::string_view file, const FtnAddress& to,
                 std::string_view how);

// Who made a plan, and how far: only the forwards of a plan an earlier run
// wrote the TICs of may be queued already, and only a plan of this run
// names a file known to be there.
enum class PlanOrigin { kThisRun, kPlannedEarlier, kWrittenEarlier };

class ForwardQueue {
 public:
  // Lines held for all nodes before they are written: a run of any size
  // needs no more memory than this for them.
  static constexpr std::size_t kBatchBytes = 256u << 10;

  // `dir` is the station's outgoing TIC directory, which holds the plans,
  // the TICs and the marks; the batches are written whenever they hold
  // `batch_bytes` together.
  ForwardQueue(Host& host, FlowQueueSettings settings, std::string dir, Reporter& reporter,
               std::size_t batch_bytes = kBatchBytes);
  ForwardQueue(const ForwardQueue&) = delete;
  ForwardQueue& operator=(const ForwardQueue&) = delete;

  // Takes the forwards of the plan in `path`, whose TICs are written (".fwq"):
  // each goes into its node's batch, or waits for a later run when its node
  // is busy or its file is gone; with kWrittenEarlier a forward that is
  // queued already, or whose TIC the mailer has sent, is done. `gets(to)`
  // gives the downlink `to` as it gets the plan's area now, or null when it
  // no longer does; a forward to one that does not is dropped with its TIC.
  // A forward of an earlier run's plan goes with the downlink's password of
  // now. Shows each forward as it is taken.
  void Take(const std::string& path, const ForwardPlan& plan, PlanOrigin origin,
            const std::function<const Downlink*(const FtnAddress&)>& gets);
  // From now on no mark is removed in this run: a plan could not be read,
  // and its forwards may be among those the marks cover.
  void KeepMarks() { keep_marks_ = true; }
  // Whether the marks of nodes this run did not hold are looked at: only
  // once every plan of the directory has been taken can a mark that none of
  // them needs be told.
  enum class OtherMarks { kKeep, kRemoveUnneeded };
  // Writes every batch, releases the flags, settles every plan taken and
  // removes the marks no plan needs any more. The queue can be used again.
  void Finish(OtherMarks others = OtherMarks::kKeep);

 private:
  enum class TicState { kPending, kQueued, kWaits, kDropped };
  struct OpenPlan {
    std::string path;
    ForwardPlan plan;  // without its TICs' texts
    std::vector<TicState> states;
  };
  struct Batch {
    Batch(Host& host, const FlowQueueSettings& settings, const FtnAddress& node)
        : flow(host, settings, node) {}
    NodeFlow flow;
    bool stale_reported = false;
    std::string lines;                                          // not written yet
    std::vector<std::pair<std::size_t, std::size_t>> forwards;  // their plans and TICs
    // The serials of this directory's TICs that the flow file names past an
    // earlier run's mark, once read.
    std::optional<std::vector<uint32_t>> queued;
    bool read_failed = false;
    bool settled = true;  // false: its mark is to stay
  };

  Batch& BatchOf(const FtnAddress& node);
  // Takes the node's flag (once in a run), telling of a stale flag removed.
  bool Hold(Batch& batch, std::string* why);
  // Whether an earlier run's forward of `serial` stands in the batch's flow
  // file; nullopt when the file cannot be read.
  std::optional<bool> QueuedEarlier(Batch& batch, uint32_t serial);
  void Show(const OpenPlan& open, std::size_t tic, std::string_view how);
  // Writes every batch, then settles every open plan.
  void Flush();
  void WriteBatches();
  void SettlePlans();
  void Settle(OpenPlan& open);
  void RemoveUnneededMarks();

  Host& host_;
  FlowQueueSettings settings_;
  std::string dir_;
  std::string dir_host_;  // dir_ as the mailer is to be told it
  Reporter& reporter_;
  std::map<uint64_t, std::unique_ptr<Batch>> batches_;
  std::vector<OpenPlan> open_;
  std::set<uint64_t> waiting_nodes_;  // of forwards that wait in plans kept
  std::size_t batch_bytes_;
  std::size_t pending_bytes_ = 0;
  bool keep_marks_ = false;
};

}  // namespace orvane
