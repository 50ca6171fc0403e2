#include "areas/area_tag_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "areas/area_creation.h"
#include "util/files.h"
#include "util/shown_text.h"
#include "util/text.h"

namespace orvane {

namespace {

// The absolute, upper-cased form without a trailing separator, "/" for the
// root: names compared as the host finds them, without regard to case.
std::string Canonical(Host& host, std::string_view path) {
  std::string full = ExpandPath(host, path);
  if (full.size() > 1 && full.back() == kPathSeparator) full.pop_back();
  return full;
}

// True when `inner` lies below `outer`, not when they are the same.
bool LiesBelow(const std::string& inner, const std::string& outer) {
  if (outer == "/") return inner.size() > 1 && inner.front() == '/';
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
         inner[outer.size()] == kPathSeparator;
}

}  // namespace

bool NewAreaTagIsSafe(Host& host, const Settings& settings, std::string_view program_dir,
                      std::string_view tag) {
  if (std::any_of(tag.begin(), tag.end(), IsControlByte)) return false;
  const std::string name = AreaDirName(tag);
  if (name.empty()) return false;
  const std::string filebase = Canonical(host, settings.filebase);
  if (filebase.empty()) return false;

  std::vector<std::string> station_dirs;
  // The hatch directory's TICs are filed without a sender check, and the
  // mailer's outbound, the tosser's packets and netmail are read by other
  // programs: a sender's area never lands in one of them.
  for (const std::string* dir :
       {&settings.inbound, &settings.badfiles, &settings.tempdir, &settings.hub.hatch,
        &settings.hub.outbound, &settings.packet.pktdir, &settings.filefix.netmaildir}) {
    if (!dir->empty()) station_dirs.push_back(Canonical(host, *dir));
  }
  if (!settings.logname.empty()) {
    station_dirs.push_back(Canonical(host, DirOfExpanded(host, settings.logname)));
  }
  station_dirs.push_back(Canonical(host, program_dir));

  const std::string area = Canonical(host, settings.filebase + name);
  if (area.empty() || !LiesBelow(area, filebase)) return false;
  for (const std::string& station_dir : station_dirs) {
    if (station_dir.empty()) continue;
    if (area == station_dir || LiesBelow(station_dir, area)) return false;
  }
  return true;
}

}  // namespace orvane
