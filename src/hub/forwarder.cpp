#include "hub/forwarder.h"

#include <algorithm>

#include "ftn/flow_queue.h"
#include "hub/outgoing_tic.h"
#include "util/binary_io.h"
#include "util/files.h"
#include "util/product.h"

namespace orvane {

namespace {

inline constexpr std::string_view kForwardLabel = "Fwd ...... ";

// A plan holds one TIC, which is no larger than the TIC it was made from.
constexpr std::size_t kMaxPlanSize = 4u << 20;
// Serials tried for one plan before the directory counts as full.
constexpr uint32_t kSerialsTried = 4096;

std::string NameOf(std::string_view path) {
  return std::string(path.substr(DirectoryPart(path).size()));
}

void ReportUnreadablePlan(Reporter& reporter, const std::string& path) {
  reporter.LineAndLog('!', "Can not read forward plan " + path);
}

bool Exists(Host& host, const std::string& path) {
  DirEntry entry;
  return host.Stat(path, &entry) == kDosOk;
}

}  // namespace

Forwarder::Loaded Forwarder::Load(const std::string& path, ForwardPlan* plan) {
  std::string text;
  if (!ReadFileBytes(host_, path, kMaxPlanSize, &text)) return Loaded::kUnreadable;
  return ParsePlan(text, plan) ? Loaded::kOk : Loaded::kDamaged;
}

std::vector<std::string> Forwarder::PlanFiles() {
  std::vector<DirEntry> entries;
  host_.FindFiles(dir_ + "*.fw?", kAttrArchive, &entries);
  std::vector<std::pair<uint32_t, std::string>> plans;
  for (const DirEntry& entry : entries) {
    OutgoingName name;
    if (ParseOutgoingName(entry.name, &name) && name.kind != OutgoingName::Kind::kTic) {
      plans.emplace_back(name.serial, dir_ + entry.name);
    }
  }
  std::sort(plans.begin(), plans.end());
  std::vector<std::string> paths;
  for (auto& [serial, path] : plans) paths.push_back(std::move(path));
  return paths;
}

// Serials come from the clock, and above every serial of the directory: a
// hub that made more TICs than seconds have passed, whose downlinks have
// not called since, finds its next names at once.
std::string Forwarder::MakePlanFile(const std::string& text, std::string* path) {
  if (!serials_read_) {
    serials_read_ = true;
    std::vector<DirEntry> entries;
    host_.FindFiles(dir_ + "*.*", kAttrArchive, &entries);
    for (const DirEntry& entry : entries) {
      OutgoingName name;
      if (ParseOutgoingName(entry.name, &name) && name.serial >= next_serial_) {
        next_serial_ = name.serial + 1;
      }
    }
  }
  uint32_t serial = std::max(next_serial_, static_cast<uint32_t>(host_.Now().unix_seconds));
  bool made_dir = false;
  for (uint32_t tried = 0; tried < kSerialsTried; ++serial) {
    ++tried;
    // A serial whose TIC waits for the mailer, or whose plan is under way,
    // is taken.
    if (Exists(host_, PlanTicPath(dir_, serial)) ||
        Exists(host_, PlanPath(dir_, serial, PlanStage::kTicWritten))) {
      continue;
    }
    const std::string planned = PlanPath(dir_, serial, PlanStage::kPlanned);
    DosError made = host_.CreateExclusive(planned, text, FileAccess::kOwnerOnly);
    if (made == kDosPathNotFound && !made_dir) {
      made_dir = true;
      if (MakeDirTree(host_, dir_))
        made = host_.CreateExclusive(planned, text, FileAccess::kOwnerOnly);
    }
    if (made == kDosFileExists) continue;
    if (made != kDosOk) return "Can not write forward plan " + planned;
    next_serial_ = serial + 1;
    *path = planned;
    return {};
  }
  return "No free name for a forward plan in " + dir_;
}

std::string Forwarder::Plan(const FiledForward& filing, EarlierPlans earlier,
                            std::vector<std::string>* plans) {
  const std::vector<Downlink> targets =
      ForwardTargets(hub_.PlannedDownlinksOf(filing.area), *filing.received, hub_.address);
  if (targets.empty()) return {};
  // The plans an earlier run made for this filing, by their downlinks.
  std::vector<std::pair<FtnAddress, std::string>> made;
  if (earlier == EarlierPlans::kPossible) {
    for (const std::string& path : PlanFiles()) {
      ForwardPlan plan;
      if (Load(path, &plan) == Loaded::kOk && plan.file == filing.file_path &&
          plan.source_tic == filing.source_tic && plan.source_proof == filing.source_proof) {
        made.emplace_back(plan.to, path);
      }
    }
  }
  ForwardSource source;
  source.received = filing.received;
  source.file = filing.file;
  source.own = hub_.address;
  source.unix_seconds = host_.Now().unix_seconds;
  source.created_by = kProductName;
  for (const Downlink& target : targets) {
    auto same = [&](const auto& plan) { return SameNode(plan.first, target.address); };
    auto found = std::find_if(made.begin(), made.end(), same);
    if (found != made.end()) {
      plans->push_back(found->second);
      continue;
    }
    ForwardPlan plan{target.address, filing.file_path, filing.source_tic, filing.source_proof,
                     ForwardTicText(ForwardTicLines(source, target, targets))};
    std::string text;
    if (!PlanText(plan, &text)) return UnfitForFlowError(filing.file_path);
    std::string path;
    std::string error = MakePlanFile(text, &path);
    if (!error.empty()) return error;
    plans->push_back(std::move(path));
  }
  return {};
}

void Forwarder::Show(const ForwardPlan& plan, std::string_view how) {
  const std::string what = NameOf(plan.file) + " to " + FormatFtn4d(plan.to);
  if (how.empty()) {
    reporter_.Show(kForwardLabel, what);
    reporter_.Log('&', "Forward: " + what);
    return;
  }
  reporter_.Show(kForwardLabel, what + " " + std::string(how));
  reporter_.Log('!', "Forward: " + what + " " + std::string(how));
}

void Forwarder::CarryLoaded(const std::string& path, const OutgoingName& name,
                            const ForwardPlan& plan) {
  carried_.insert(name.serial);
  const std::string tic = PlanTicPath(dir_, name.serial);
  const std::string written = PlanPath(dir_, name.serial, PlanStage::kTicWritten);
  if (name.kind == OutgoingName::Kind::kPlanned) {
    // Nothing has been queued under this serial yet: a TIC found here was
    // written by a run that ended before it could say so.
    if (WriteOutgoingTic(host_, tic, plan.tic_text) != kDosOk) {
      Show(plan, "waits: can not write " + tic);
      return;
    }
    if (!RenameFile(host_, path, written)) {
      Show(plan, "waits: can not rename " + path);
      return;
    }
  }
  const FlowQueueSettings queue{hub_.outbound, hub_.address.zone};
  QueueResult queued = QueueForward(host_, queue, plan.to, plan.file, tic);
  switch (queued.outcome) {
    case QueueOutcome::kQueued:
    case QueueOutcome::kAlreadyQueued:
    case QueueOutcome::kTicGone:
      // A plan that stays is met again and finds its TIC queued or sent.
      EraseFile(host_, written);
      Show(plan, "");
      return;
    case QueueOutcome::kBusy:
    case QueueOutcome::kFailed:
      Show(plan, "waits: " + queued.error);
      return;
  }
}

void Forwarder::Carry(const std::vector<std::string>& plans) {
  for (const std::string& path : plans) {
    OutgoingName name;
    if (!ParseOutgoingName(NameOf(path), &name)) continue;
    ForwardPlan plan;
    if (Load(path, &plan) != Loaded::kOk) {
      ReportUnreadablePlan(reporter_, path);
      continue;
    }
    CarryLoaded(path, name, plan);
  }
}

void Forwarder::CarryLeftovers(const std::function<bool(const ForwardPlan&)>& under_way) {
  for (const std::string& path : PlanFiles()) {
    OutgoingName name;
    if (!ParseOutgoingName(NameOf(path), &name) || carried_.count(name.serial) != 0) continue;
    ForwardPlan plan;
    switch (Load(path, &plan)) {
      case Loaded::kOk:
        break;
      case Loaded::kUnreadable:
        ReportUnreadablePlan(reporter_, path);
        continue;
      case Loaded::kDamaged:
        // Cut short while it was made: its filing was not finished and is
        // planned anew, and no TIC was written for it.
        if (name.kind == OutgoingName::Kind::kPlanned) EraseFile(host_, path);
        continue;
    }
    if (name.kind == OutgoingName::Kind::kPlanned && under_way(plan)) continue;
    CarryLoaded(path, name, plan);
  }
}

}  // namespace orvane
