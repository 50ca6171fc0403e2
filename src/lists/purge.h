// Purge: the files an area has held longer than its `purge` line allows go,
// each with its FILES.BBS entry. A file's age counts from when the station
// put it into the area (the host's change time of the file), never from the
// date the sender gave it. Only what the list names is touched, and only a
// regular file: a file the list does not name, the list itself and its
// companions, a link, a directory and a read-only file (the sysop's way of
// keeping one) stay.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_table.h"
#include "config/housekeeping_settings.h"
#include "lists/file_lists.h"
#include "platform/host.h"
#include "report/reporter.h"

namespace orvane {

// A file a purge takes out of its area.
struct PurgedFile {
  std::string tag;       // of its area
  std::string area_dir;  // with its separator
  std::string name;      // as its entry names it
  int64_t age_days = 0;  // whole days since it was filed
};

// The files of the areas that a purge line takes (the first that matches
// the tag) and that were filed more than its days before `now` (seconds
// since 1970 UTC), in the order of `areas` and of each list; each file once,
// also where two areas share a directory. `longdescstr` tells the lists'
// lines. Changes nothing.
std::vector<PurgedFile> FilesToPurge(Host& host, const std::vector<AreaRecord>& areas,
                                     const HousekeepingSettings& settings,
                                     std::string_view longdescstr, int64_t now);

// Takes the files out of their areas: an area's entries go first, then each
// file whose entry is gone, so that a list never names a purged file, also
// after a crash. Each is named on the console and in the log (class '*');
// one that stays says why (class '!'). An empty line ends the lines when
// there were any. `longdescstr` tells the lists' lines, as for FilesToPurge.
void PurgeFiles(Host& host, FileLists& lists, Reporter& reporter, std::string_view longdescstr,
                const std::vector<PurgedFile>& files);

// "purge would delete NAME from TAG, filed N days ago": the note a check
// shows for each file.
std::string PurgePreviewLine(const PurgedFile& file);

}  // namespace orvane
