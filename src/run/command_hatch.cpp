#include "run/command_hatch.h"

#include "util/files.h"
#include "util/format.h"

namespace orvane {

void CommandHatch::Place(const HatchRequest& request, const std::string& hatch_dir) {
  asked_ = true;
  std::string dir = hatch_dir;
  AddBackslash(dir);
  // TIC serials from the clock, as the hub's own TICs have them.
  const auto serial = static_cast<uint32_t>(NowSeconds(host_.Now()));
  const std::string error = PlaceHatch(host_, request, dir, serial, &place_);
  if (!error.empty()) {
    reporter_.Error("Can not hatch " + request.file + ": " + error);
    return;
  }
  placed_ = true;
  reporter_.LineAndLog('&', "Hatch: " + place_.name + " into " + request.area + " (" +
                                std::string(NamePart(place_.tic)) + ")");
}

bool CommandHatch::Settle() {
  if (!asked_) return true;
  if (!placed_) return false;
  if (SettleHatch(host_, place_)) return true;
  reporter_.Error("Hatch of " + place_.name + " failed: the file was not filed");
  return false;
}

}  // namespace orvane
