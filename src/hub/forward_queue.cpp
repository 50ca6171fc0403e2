#include "hub/forward_queue.h"

#include <algorithm>

#include "hub/outgoing_tic.h"
#include "util/files.h"

namespace orvane {

namespace {

inline constexpr std::string_view kForwardLabel = "Fwd ...... ";

// The serial of a TIC line's path when it names a TIC of `dir` (a host
// path ending with a separator).
std::optional<uint32_t> SerialInDir(std::string_view path, std::string_view dir) {
  if (path.substr(0, dir.size()) != dir) return std::nullopt;
  OutgoingName name;
  if (!ParseOutgoingName(path.substr(dir.size()), &name) || name.kind != OutgoingName::Kind::kTic) {
    return std::nullopt;
  }
  return name.serial;
}

}  // namespace

void ShowForward(Reporter& reporter, std::string_view file, const FtnAddress& to,
                 std::string_view how) {
  const std::string what = std::string(NamePart(file)) + " to " + FormatFtn4d(to);
  if (how.empty()) {
    reporter.Show(kForwardLabel, what);
    reporter.Log('&', "Forward: " + what);
    return;
  }
  reporter.Show(kForwardLabel, what + " " + std::string(how));
  reporter.Log('!', "Forward: " + what + " " + std::string(how));
}

ForwardQueue::ForwardQueue(Host& host, FlowQueueSettings settings, std::string dir,
                           Reporter& reporter, std::size_t batch_bytes)
    : host_(host),
      settings_(std::move(settings)),
      dir_(std::move(dir)),
      dir_host_(host.HostPath(dir_)),
      reporter_(reporter),
      batch_bytes_(batch_bytes) {}

ForwardQueue::Batch& ForwardQueue::BatchOf(const FtnAddress& node) {
  std::unique_ptr<Batch>& batch = batches_[NodeKey(node)];
  if (!batch) batch = std::make_unique<Batch>(host_, settings_, node);
  return *batch;
}

bool ForwardQueue::Hold(Batch& batch, std::string* why) {
  const bool held = batch.flow.Take(why) == NodeHold::kHeld;
  if (!batch.stale_reported && !batch.flow.stale_removed().empty()) {
    batch.stale_reported = true;
    reporter_.LineAndLog('!', batch.flow.stale_removed());
  }
  return held;
}

std::optional<bool> ForwardQueue::QueuedEarlier(Batch& batch, uint32_t serial) {
  if (!batch.queued && !batch.read_failed) {
    std::vector<uint32_t> serials;
    if (batch.flow.ReadSinceMark([&](std::string_view path) {
          if (std::optional<uint32_t> found = SerialInDir(path, dir_host_)) {
            serials.push_back(*found);
          }
        })) {
      std::sort(serials.begin(), serials.end());
      batch.queued = std::move(serials);
    } else {
      batch.read_failed = true;
      batch.settled = false;
    }
  }
  if (!batch.queued) return std::nullopt;
  return std::binary_search(batch.queued->begin(), batch.queued->end(), serial);
}

void ForwardQueue::Show(const OpenPlan& open, std::size_t tic, std::string_view how) {
  ShowForward(reporter_, open.plan.file, open.plan.tics[tic].to, how);
}

void ForwardQueue::Take(const std::string& path, const ForwardPlan& plan, PlanOrigin origin,
                        const std::function<const Downlink*(const FtnAddress&)>& gets) {
  OpenPlan& open = open_.emplace_back();
  open.path = path;
  open.plan = ForwardPlan{plan.area, plan.file, plan.source_tic, plan.source_proof, {}};
  for (const PlannedTic& tic : plan.tics)
    open.plan.tics.push_back(PlannedTic{tic.serial, tic.to, {}});
  open.states.assign(plan.tics.size(), TicState::kWaits);
  const std::size_t plan_index = open_.size() - 1;
  const std::string file_line = FileFlowLine(host_.HostPath(plan.file));
  std::optional<bool> file_there;
  bool pending = false;
  for (std::size_t i = 0; i < plan.tics.size(); ++i) {
    const PlannedTic& tic = plan.tics[i];
    Batch& batch = BatchOf(tic.to);
    const std::string tic_path = PlanTicPath(dir_, tic.serial);
    TicState& state = open.states[i];
    std::string why;
    const Downlink* downlink = gets(tic.to);
    const bool gets_it = downlink != nullptr;
    if (origin == PlanOrigin::kWrittenEarlier) {
      // The mailer deletes a TIC once it has sent it.
      if (!FileExists(host_, tic_path)) {
        state = TicState::kQueued;
        Show(open, i, "");
        continue;
      }
      // A node that no longer gets the area is not waited for to tell.
      const bool held = gets_it ? Hold(batch, &why) : batch.flow.held();
      if (held && batch.flow.HasEarlierMark()) {
        std::optional<bool> queued = QueuedEarlier(batch, tic.serial);
        if (!queued) {
          Show(open, i, "waits: Can not read flow file " + batch.flow.flow());
          continue;
        }
        if (*queued) {
          state = TicState::kQueued;
          Show(open, i, "");
          continue;
        }
      }
    }
    if (!gets_it) {
      EraseFile(host_, tic_path);
      state = TicState::kDropped;
      Show(open, i, "dropped: no longer a downlink of " + plan.area);
      continue;
    }
    if (!Hold(batch, &why)) {
      Show(open, i, "waits: " + why);
      continue;
    }
    if (origin != PlanOrigin::kThisRun) {
      if (!file_there) file_there = FileExists(host_, plan.file);
      if (!*file_there) {
        Show(open, i, "waits: File not found " + plan.file);
        continue;
      }
      // The TIC was made with the password of its time; the sysop may have
      // changed the link's since. No flow file names it yet.
      if (RenewOutgoingTicPassword(host_, dir_, tic.serial, downlink->password) != kDosOk) {
        Show(open, i, "waits: can not rewrite " + tic_path);
        continue;
      }
    }
    const std::string tic_line = TicFlowLine(dir_host_ + OutgoingTicName(tic.serial));
    if (!FitsOnAFlowLine(file_line) || !FitsOnAFlowLine(tic_line.substr(1))) {
      Show(open, i, "waits: " + UnfitForFlowError(plan.file));
      continue;
    }
    const std::size_t before = batch.lines.size();
    batch.lines += file_line;
    batch.lines += '\n';
    batch.lines += tic_line;
    batch.lines += '\n';
    pending_bytes_ += batch.lines.size() - before;
    batch.forwards.emplace_back(plan_index, i);
    state = TicState::kPending;
    pending = true;
    Show(open, i, "");
  }
  if (!pending) {
    // Nothing of it waits for a write of this run.
    Settle(open);
    open_.pop_back();
    return;
  }
  if (pending_bytes_ >= batch_bytes_) Flush();
}

void ForwardQueue::WriteBatches() {
  for (auto& [key, batch] : batches_) {
    if (batch->forwards.empty()) continue;
    std::string error;
    const bool written = batch->flow.Append(batch->lines, &error);
    for (const auto& [plan, tic] : batch->forwards) {
      open_[plan].states[tic] = written ? TicState::kQueued : TicState::kWaits;
      if (!written) Show(open_[plan], tic, "waits: " + error);
    }
    if (!written) batch->settled = false;
    batch->lines.clear();
    batch->forwards.clear();
  }
  pending_bytes_ = 0;
}

void ForwardQueue::SettlePlans() {
  for (OpenPlan& open : open_) Settle(open);
  open_.clear();
}

void ForwardQueue::Flush() {
  WriteBatches();
  SettlePlans();
}

void ForwardQueue::Settle(OpenPlan& open) {
  ForwardPlan waiting{
      open.plan.area, open.plan.file, open.plan.source_tic, open.plan.source_proof, {}};
  bool done = false;
  for (std::size_t i = 0; i < open.states.size(); ++i) {
    if (open.states[i] == TicState::kWaits) {
      waiting.tics.push_back(open.plan.tics[i]);
      waiting_nodes_.insert(NodeKey(open.plan.tics[i].to));
    } else {
      done = true;
    }
  }
  if (!done) return;
  bool settled = false;
  if (waiting.tics.empty()) {
    settled = EraseFile(host_, open.path);
  } else {
    // In one step, and under the plan's own name: until the new text
    // stands, the old one does.
    std::string text;
    OutgoingName name;
    ParseOutgoingName(NamePart(open.path), &name);
    const std::string next = dir_ + PlanRewriteName(name.serial);
    host_.Delete(next);
    settled = PlanText(waiting, &text) &&
              host_.CreateExclusive(next, text, FileAccess::kOwnerOnly) == kDosOk;
    if (settled && host_.RenameReplacing(next, open.path) != kDosOk) {
      host_.Delete(next);
      settled = false;
    }
  }
  if (settled) return;
  // The plan still names forwards that are queued: the marks that tell so
  // stay.
  for (std::size_t i = 0; i < open.states.size(); ++i) {
    if (open.states[i] == TicState::kQueued) BatchOf(open.plan.tics[i].to).settled = false;
  }
}

void ForwardQueue::Finish(OtherMarks others) {
  WriteBatches();
  // The flags go before the plans are settled: a run that ends on the way
  // leaves plans that take the next run to these nodes, which then finds
  // any flag of this one stale.
  for (auto& [key, batch] : batches_) batch->flow.Release();
  SettlePlans();
  for (auto& [key, batch] : batches_) {
    batch->flow.Finish(batch->settled && !keep_marks_ ? NodeFlow::Marks::kSettled
                                                      : NodeFlow::Marks::kKeep);
  }
  if (others == OtherMarks::kRemoveUnneeded && !keep_marks_) RemoveUnneededMarks();
  batches_.clear();
  waiting_nodes_.clear();
  keep_marks_ = false;
}

// A mark that no plan needs is what a run left that ended after it settled
// its plans: the node may still have that run's flag, which goes with it.
void ForwardQueue::RemoveUnneededMarks() {
  NameList names;
  host_.FindFileNames(dir_ + "*.fwm", kAttrArchive, &names);
  FlowQueueSettings no_wait = settings_;
  no_wait.busy.wait_ms = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::optional<FtnAddress> node = ParseFlowMarkName(names[i]);
    if (!node || batches_.count(NodeKey(*node)) != 0 || waiting_nodes_.count(NodeKey(*node)) != 0) {
      continue;
    }
    NodeFlow flow(host_, no_wait, *node);
    std::string why;
    if (flow.Take(&why) == NodeHold::kHeld) flow.Finish(NodeFlow::Marks::kSettled);
  }
}

}  // namespace orvane
