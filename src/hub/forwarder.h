// Forwarding filed files to the downlinks of their areas: a plan for each
// forward (hub/forward_plan.h), the TIC it makes and its lines in the
// mailer's outbound (ftn/flow_queue.h). The pipeline plans a filing's
// forwards before it marks the filing finished and carries them out after
// it; what a run could not finish (it was killed, a node stayed busy, a disk
// was full) a later run carries out. Each forward is queued exactly once.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/hub_settings.h"
#include "config/keyword_list.h"
#include "hub/forward_plan.h"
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

class Forwarder {
 public:
  // `dir` is the station's outgoing TIC directory (OutgoingTicDir), which
  // holds the plans and the TICs.
  Forwarder(Host& host, const HubSettings& hub, std::string dir, Reporter& reporter)
      : host_(host), hub_(hub), dir_(std::move(dir)), reporter_(reporter) {}
  Forwarder(const Forwarder&) = delete;
  Forwarder& operator=(const Forwarder&) = delete;

  // True when the station forwards at all.
  bool forwards() const { return !hub_.forwards.empty(); }

  // Makes a plan for each downlink of the filing's area that gets the file
  // (ForwardTargets; a paused downlink gets none) and adds its path to
  // `plans`; with kPossible, a plan an
  // earlier run made for the same filing and downlink is taken instead of a
  // new one. "" on success, else the reason no plan could be made for a
  // downlink: the filing is then not to be marked finished, so that the
  // next run plans again.
  std::string Plan(const FiledForward& filing, EarlierPlans earlier,
                   std::vector<std::string>* plans);
  // Carries each plan as far as it goes now: writes its TIC, queues it and
  // removes the plan. Shows and logs each forward queued and each that
  // waits for a later run.
  void Carry(const std::vector<std::string>& plans);
  // Carries every plan of the directory that this run has not carried yet,
  // except a planned one whose filing `under_way` says a journal still
  // holds: that filing goes on in a later run and takes its plans with it.
  void CarryLeftovers(const std::function<bool(const ForwardPlan&)>& under_way);

 private:
  enum class Loaded { kOk, kUnreadable, kDamaged };
  Loaded Load(const std::string& path, ForwardPlan* plan);
  // The plans in the directory, in the order of their serials.
  std::vector<std::string> PlanFiles();
  // Creates a plan file holding `text` under a serial no TIC or plan has.
  std::string MakePlanFile(const std::string& text, std::string* path);
  void CarryLoaded(const std::string& path, const OutgoingName& name, const ForwardPlan& plan);
  void Show(const ForwardPlan& plan, std::string_view how);

  Host& host_;
  const HubSettings& hub_;
  std::string dir_;
  Reporter& reporter_;
  std::set<uint32_t> carried_;  // serials this run has carried or tried
  bool serials_read_ = false;
  uint32_t next_serial_ = 0;  // above every serial in the directory
};

}  // namespace orvane
