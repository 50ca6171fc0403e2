#include "hub/forwarder.h"

#include <algorithm>
#include <functional>

#include "ftn/flow_queue.h"
#include "hub/outgoing_tic.h"
#include "util/binary_io.h"
#include "util/file_move.h"
#include "util/files.h"
#include "util/product.h"
#include "util/text.h"

namespace orvane {

namespace {

// A plan holds a TIC for each downlink, none larger than the TIC it was
// made from.
constexpr std::size_t kMaxPlanSize = 64u << 20;
// Serials tried for one plan before the directory counts as full.
constexpr uint32_t kSerialsTried = 4096;

// What tells the plans of one filing from those of others, for a look
// through many.
uint64_t FilingHash(std::string_view file, std::string_view source_tic, const FileProof& proof) {
  std::string key(file);
  key.push_back('\0');
  key += source_tic;
  key.push_back('\0');
  key += std::to_string(proof.size) + " " + std::to_string(proof.crc);
  return std::hash<std::string>{}(key);
}

FlowQueueSettings QueueSettings(const HubSettings& hub, const std::string& dir) {
  FlowQueueSettings settings;
  settings.outbound = hub.outbound;
  settings.own_zone = hub.address.zone;
  settings.mark_dir = dir;
  return settings;
}

}  // namespace

Forwarder::Forwarder(Host& host, const HubSettings& hub, const AreaTable& areas,
                     std::string badfiles, std::string dir, Reporter& reporter,
                     std::size_t batch_bytes)
    : host_(host),
      hub_(hub),
      areas_(areas),
      badfiles_(std::move(badfiles)),
      dir_(std::move(dir)),
      reporter_(reporter),
      queue_(host, QueueSettings(hub, dir_), dir_, reporter, batch_bytes) {
  // The directory holds a TIC for every forward the mailer has not sent.
  host_.TakeNamesExactly(dir_);
}

std::vector<std::string> Forwarder::PlanFiles() {
  NameList names;
  host_.FindFileNames(dir_ + "*.fw?", kAttrArchive, &names);
  std::vector<std::pair<uint32_t, std::string>> plans;
  for (std::size_t i = 0; i < names.size(); ++i) {
    OutgoingName name;
    if (ParseOutgoingName(names[i], &name) && name.kind != OutgoingName::Kind::kTic) {
      plans.emplace_back(name.serial, dir_ + std::string(names[i]));
    }
  }
  std::sort(plans.begin(), plans.end());
  std::vector<std::string> paths;
  for (auto& [serial, path] : plans) paths.push_back(std::move(path));
  return paths;
}

// Serials come from the clock, and above every serial of the directory: a
// hub that made more TICs than seconds have passed, whose downlinks have
// not called since, finds its next names at once. A plan is named by the
// highest serial of its TICs, so that the names alone tell what is taken.
void Forwarder::ReadSerials() {
  if (first_own_serial_) return;
  NameList names;
  host_.FindFileNames(dir_ + "*.*", kAttrArchive, &names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    OutgoingName name;
    if (ParseOutgoingName(names[i], &name) && name.serial >= next_serial_) {
      next_serial_ = name.serial + 1;
    }
  }
  first_own_serial_ = next_serial_;
}

bool Forwarder::FindEarlier(const FiledForward& filing, PlannedForwards* planned) {
  if (!earlier_plans_) {
    earlier_plans_.emplace();
    for (const std::string& path : PlanFiles()) {
      OutgoingName name;
      ParseOutgoingName(NamePart(path), &name);
      if (first_own_serial_ && name.serial >= *first_own_serial_) continue;
      std::string text;
      ForwardPlan plan;
      if (ReadFileBytes(host_, path, kMaxPlanSize, &text) && ParsePlan(text, name.serial, &plan)) {
        earlier_plans_->push_back(
            {FilingHash(plan.file, plan.source_tic, plan.source_proof), name.serial,
             name.kind == OutgoingName::Kind::kPlanned ? PlanStage::kPlanned
                                                       : PlanStage::kTicWritten});
      }
    }
  }
  const uint64_t wanted = FilingHash(filing.file_path, filing.source_tic, filing.source_proof);
  for (const EarlierPlan& earlier : *earlier_plans_) {
    // One taken already, whose lines may wait in a batch: another forward
    // of the filing is another plan.
    if (earlier.filing != wanted || carried_.count(earlier.serial)) continue;
    const std::string path = PlanPath(dir_, earlier.serial, earlier.stage);
    std::string text;
    ForwardPlan plan;
    if (ReadFileBytes(host_, path, kMaxPlanSize, &text) && ParsePlan(text, earlier.serial, &plan) &&
        plan.file == filing.file_path && plan.source_tic == filing.source_tic &&
        plan.source_proof == filing.source_proof) {
      *planned = PlannedForwards{path, std::move(plan), true};
      return true;
    }
  }
  return false;
}

std::string Forwarder::Plan(const FiledForward& filing, EarlierPlans earlier,
                            PlannedForwards* planned) {
  *planned = PlannedForwards{};
  const std::vector<Downlink> targets =
      ForwardTargets(hub_.PlannedDownlinksOf(filing.area), *filing.received, hub_.address);
  if (targets.empty()) return {};
  if (earlier == EarlierPlans::kPossible && FindEarlier(filing, planned)) return {};
  ForwardSource source;
  source.received = filing.received;
  source.file = filing.file;
  source.own = hub_.address;
  source.unix_seconds = host_.Now().unix_seconds;
  source.created_by = kProductName;
  ForwardPlan plan{filing.area, filing.file_path, filing.source_tic, filing.source_proof, {}};
  for (const Downlink& target : targets) {
    plan.tics.push_back(
        PlannedTic{0, target.address, ForwardTicText(ForwardTicLines(source, target, targets))});
  }
  ReadSerials();
  const uint32_t count = static_cast<uint32_t>(plan.tics.size());
  uint32_t first = std::max(next_serial_, static_cast<uint32_t>(host_.Now().unix_seconds));
  bool made_dir = false;
  for (uint32_t tried = 0; tried < kSerialsTried; ++tried, first += count) {
    for (uint32_t i = 0; i < count; ++i) plan.tics[i].serial = first + i;
    std::string text;
    if (!PlanText(plan, &text)) return UnfitForFlowError(filing.file_path);
    const std::string path = PlanPath(dir_, first + count - 1, PlanStage::kPlanned);
    DosError made = host_.CreateExclusive(path, text, FileAccess::kOwnerOnly);
    if (made == kDosPathNotFound && !made_dir) {
      made_dir = true;
      if (MakeOutgoingTicDir(host_, dir_) == kDosOk)
        made = host_.CreateExclusive(path, text, FileAccess::kOwnerOnly);
    }
    // Only a name made since the directory was read can be taken.
    if (made == kDosFileExists) continue;
    if (made != kDosOk) return "Can not write forward plan " + path;
    next_serial_ = first + count;
    *planned = PlannedForwards{path, std::move(plan), false};
    return {};
  }
  return "No free name for a forward plan in " + dir_;
}

void Forwarder::ShowAll(const ForwardPlan& plan, std::string_view how) {
  for (const PlannedTic& tic : plan.tics) ShowForward(reporter_, plan.file, tic.to, how);
}

bool Forwarder::FileInArea(const ForwardPlan& plan) {
  std::optional<std::size_t> area = areas_.FindArea(plan.area);
  if (!area) return false;
  std::string dir = areas_.records()[*area].directory;
  if (dir.empty()) return false;
  AddBackslash(dir);
  const std::string_view name = NamePart(plan.file);
  if (name.empty() || name == "." || name == "..") return false;
  const std::string file_dir = host_.AbsolutePath(DirectoryPart(plan.file));
  return !file_dir.empty() && UpCaseCopy(file_dir) == UpCaseCopy(host_.AbsolutePath(dir));
}

void Forwarder::RefuseDamaged(const std::string& path, const std::vector<uint32_t>& serials,
                              std::string_view why) {
  const std::string report = "Damaged forward plan " + path + " (" + std::string(why) + ")";
  if (badfiles_.empty()) {
    reporter_.LineAndLog('!', report + ", left where it is");
    return;
  }
  bool moved = MoveFile(host_, path, badfiles_ + std::string(NamePart(path)),
                        MoveTarget::kReplaceExisting) == kDosOk;
  for (uint32_t serial : serials) {
    const std::string tic = PlanTicPath(dir_, serial);
    if (moved && FileExists(host_, tic)) {
      moved = MoveFile(host_, tic, badfiles_ + OutgoingTicName(serial),
                       MoveTarget::kReplaceExisting) == kDosOk;
    }
  }
  reporter_.LineAndLog('!',
                       report + (moved ? ", moved to " : ", can not be moved to ") + badfiles_);
}

void Forwarder::CarryPlan(std::string path, const OutgoingName& name, const ForwardPlan& plan,
                          bool from_disk) {
  if (from_disk) {
    carried_.insert(name.serial);
    std::vector<uint32_t> serials;
    for (const PlannedTic& tic : plan.tics) serials.push_back(tic.serial);
    if (!FileInArea(plan)) {
      RefuseDamaged(path, serials, "names a file outside its area");
      return;
    }
    const auto unwritten = [](const PlannedTic& tic) { return tic.tic_text.empty(); };
    if (name.kind == OutgoingName::Kind::kPlanned &&
        std::any_of(plan.tics.begin(), plan.tics.end(), unwritten)) {
      RefuseDamaged(path, serials, "a TIC to write is empty");
      return;
    }
  }
  if (name.kind == OutgoingName::Kind::kPlanned) {
    // Nothing has been queued under this plan yet: a TIC found here was
    // written by a run that ended before it could say so.
    for (const PlannedTic& tic : plan.tics) {
      const std::string tic_path = PlanTicPath(dir_, tic.serial);
      if (WriteOutgoingTic(host_, tic_path, tic.tic_text) != kDosOk) {
        ShowAll(plan, "waits: can not write " + tic_path);
        return;
      }
    }
    const std::string written = PlanPath(dir_, name.serial, PlanStage::kTicWritten);
    if (!RenameFile(host_, path, written)) {
      ShowAll(plan, "waits: can not rename " + path);
      return;
    }
    path = written;
  }
  const std::vector<Downlink>& downlinks = hub_.DownlinksOf(plan.area);
  queue_.Take(path, plan,
              !from_disk                                     ? PlanOrigin::kThisRun
              : name.kind == OutgoingName::Kind::kTicWritten ? PlanOrigin::kWrittenEarlier
                                                             : PlanOrigin::kPlannedEarlier,
              [&](const FtnAddress& to) { return FindDownlink(downlinks, to); });
}

void Forwarder::Carry(const PlannedForwards& planned) {
  OutgoingName name;
  if (planned.empty() || !ParseOutgoingName(NamePart(planned.path), &name)) return;
  CarryPlan(planned.path, name, planned.plan, planned.earlier);
}

void Forwarder::CarryLeftovers(const std::function<bool(const ForwardPlan&)>& under_way) {
  // A rewrite a run did not finish, of a plan or a TIC: the file it was to
  // replace stands.
  for (const char* pattern : {"*.fwr", "*.fwt"}) {
    NameList rewrites;
    host_.FindFileNames(dir_ + pattern, kAttrArchive, &rewrites);
    for (std::size_t i = 0; i < rewrites.size(); ++i) {
      if (rewrites[i].size() == 12) EraseFile(host_, dir_ + std::string(rewrites[i]));
    }
  }
  for (const std::string& path : PlanFiles()) {
    OutgoingName name;
    ParseOutgoingName(NamePart(path), &name);
    if ((first_own_serial_ && name.serial >= *first_own_serial_) || carried_.count(name.serial)) {
      continue;
    }
    std::string text;
    const BytesRead read = ReadWholeFileBytes(host_, path, kMaxPlanSize, &text);
    if (read == BytesRead::kTooLarge) {
      carried_.insert(name.serial);
      RefuseDamaged(path, {}, "too large");
      continue;
    }
    if (read != BytesRead::kOk) {
      reporter_.LineAndLog('!', "Can not read forward plan " + path);
      // Forwards of it may be among those the nodes' marks cover.
      queue_.KeepMarks();
      continue;
    }
    ForwardPlan plan;
    if (!ParsePlan(text, name.serial, &plan)) {
      carried_.insert(name.serial);
      RefuseDamaged(path, PlanTicSerials(text, name.serial), "not a forward plan");
      continue;
    }
    if (name.kind == OutgoingName::Kind::kPlanned && under_way(plan)) continue;
    CarryPlan(path, name, plan, true);
  }
  queue_.Finish(ForwardQueue::OtherMarks::kRemoveUnneeded);
}

}  // namespace orvane
