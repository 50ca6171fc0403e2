// The run's part of a hatch asked for on the command line: the file and its
// TIC placed into the hatch directory before the hatch directory is filed,
// and afterwards whether the file was filed, told on the console and in
// the log.
#pragma once

#include <string>

#include "hub/hatch_request.h"
#include "platform/host.h"
#include "report/reporter.h"

namespace orvane {

class CommandHatch {
 public:
  CommandHatch(Host& host, Reporter& reporter) : host_(host), reporter_(reporter) {}

  // Places the file and its TIC into `hatch_dir`; a failure is reported as
  // the TIC's error would be, and the run goes on without it.
  void Place(const HatchRequest& request, const std::string& hatch_dir);
  // After the run's filing: true when nothing was asked for or the file was
  // filed; false, with the failure reported, when it was not (what was
  // placed is then taken back).
  bool Settle();

 private:
  Host& host_;
  Reporter& reporter_;
  bool asked_ = false;
  bool placed_ = false;
  PlacedHatch place_;
};

}  // namespace orvane
