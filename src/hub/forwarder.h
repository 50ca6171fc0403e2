// Forwarding filed files to the downlinks of their areas: a plan for the
// forwards of each filing (hub/forward_plan.h), the TICs it makes and their
// lines in the mailer's outbound (hub/forward_queue.h). The pipeline plans a
// filing's forwards before it marks the filing finished and carries them out
// after it; what a run could not finish (it was killed, a node stayed busy,
// a disk was full) a later run carries out. Each forward is queued exactly
// once. Plans are the station's own: one that cannot be read as a plan, or
// that names a file outside its area, is refused as damaged, and a forward
// to a node that no longer gets the area is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_table.h"
#include "config/hub_settings.h"
#include "config/keyword_list.h"
#include "hub/forward_plan.h"
#include "hub/forward_queue.h"
#include "hub/forward_tic.h"
#include "platform/host.h"
#include "report/reporter.h"
#include "util/crc32.h"

namespace orvane {

// What the forwards of one filing are made from.
struct FiledForward {
  const KeywordList* received = nullptr;  // the TIC as received (a hatch TIC completed)
  std::string area;                       // its tag as the pipeline took it
  std::string file_path;                  // the filed file
  FiledFile file;                         // its name as filed, size and CRC
  std::string source_tic;                 // the TIC's directory and name
  FileProof source_proof;                 // the TIC's size and CRC
};

// Whether an earlier run may have planned a filing's forwards already: it
// did when it ended after planning and before the filing was finished.
enum class EarlierPlans { kNone, kPossible };

// The plan of one filing's forwards, as Plan gives it to Carry.
struct PlannedForwards {
  std::string path;  // the plan's file; empty when the filing goes to nobody
  ForwardPlan plan;
  bool earlier = false;  // an earlier run made it
  bool empty() const { return path.empty(); }
};

class Forwarder {
 public:
  // `dir` is the station's outgoing TIC directory (OutgoingTicDir), which
  // holds the plans and the TICs; `areas` the area table the plans' files
  // must lie in; `badfiles` where damaged plans go (empty: they stay);
  // `batch_bytes` as ForwardQueue takes it.
  Forwarder(Host& host, const HubSettings& hub, const AreaTable& areas, std::string badfiles,
            std::string dir, Reporter& reporter,
            std::size_t batch_bytes = ForwardQueue::kBatchBytes);
  Forwarder(const Forwarder&) = delete;
  Forwarder& operator=(const Forwarder&) = delete;

  // True when the station forwards at all.
  bool forwards() const { return !hub_.forwards.empty(); }

  // Makes one plan for the downlinks of the filing's area that get the file
  // (ForwardTargets; a paused downlink gets none); with kPossible, the plan an earlier run made for
  // the same filing is taken instead of a new one. "" on success (`planned` is empty when nobody
  // gets the file), else the reason no plan could be made: the filing is then not to be marked
  // finished, so that the next run plans again.
  std::string Plan(const FiledForward& filing, EarlierPlans earlier, PlannedForwards* planned);
  // Carries the plan's forwards as far as they go now: writes its TICs and
  // hands each forward to its node's batch. Shows and logs each forward
  // queued and each that waits for a later run.
  void Carry(const PlannedForwards& planned);
  // Carries every plan of the directory that this run has not carried yet,
  // except a planned one whose filing `under_way` says a journal still
  // holds: that filing goes on in a later run and takes its plan with it.
  // Then finishes the run's forwarding as Finish does, and, every plan
  // having been seen, removes the nodes' marks that none needs: the run's
  // last call here.
  void CarryLeftovers(const std::function<bool(const ForwardPlan&)>& under_way);
  // Writes the lines of every forward handed over, releases the nodes'
  // busy flags and settles the plans.
  void Finish() { queue_.Finish(); }

 private:
  // The plans in the directory, in the order of their serials.
  std::vector<std::string> PlanFiles();
  // The plan an earlier run made for the filing, if any. The earlier plans
  // are read once in a run, at the first look, for every look after it.
  bool FindEarlier(const FiledForward& filing, PlannedForwards* planned);
  // Reads the names of the directory once in a run, so that every serial
  // handed out is above those it holds (a directory not made yet holds none).
  void ReadSerials();
  void CarryPlan(std::string path, const OutgoingName& name, const ForwardPlan& plan,
                 bool from_disk);
  // Whether the plan's file lies in its area's directory.
  bool FileInArea(const ForwardPlan& plan);
  // Moves a damaged plan and the TICs of `serials` to badfiles, and says so.
  void RefuseDamaged(const std::string& path, const std::vector<uint32_t>& serials,
                     std::string_view why);
  void ShowAll(const ForwardPlan& plan, std::string_view how);

  Host& host_;
  const HubSettings& hub_;
  const AreaTable& areas_;
  std::string badfiles_;
  std::string dir_;
  Reporter& reporter_;
  ForwardQueue queue_;
  std::set<uint32_t> carried_;  // plans of earlier runs this run has carried or tried
  // What FindEarlier needs of each plan of an earlier run: a hash of its
  // file, source TIC and proof, and its name. Made at the first look.
  struct EarlierPlan {
    uint64_t filing = 0;
    uint32_t serial = 0;
    PlanStage stage = PlanStage::kPlanned;
  };
  std::optional<std::vector<EarlierPlan>> earlier_plans_;
  // The first serial this run handed out: every plan from it on is this
  // run's own. Unset until the directory's names are read.
  std::optional<uint32_t> first_own_serial_;
  uint32_t next_serial_ = 0;
};

}  // namespace orvane
