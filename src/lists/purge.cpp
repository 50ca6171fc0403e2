#include "lists/purge.h"

#include <set>

#include "areas/area_list_names.h"
#include "lists/list_entries.h"
#include "tic/long_names.h"
#include "util/error_text.h"
#include "util/files.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// A name that stands for a file of the area itself, and not for one of the
// list's own files or a place elsewhere.
bool NamesAnAreaFile(std::string_view name) {
  return !name.empty() && name.size() <= kMaxFileNameLength && !HasDirectoryPart(name) &&
         name != "." && name != ".." && !IsProtectedListName(UpCaseCopy(name));
}

std::string FiledAgo(const PurgedFile& file) {
  return "filed " + CountText(file.age_days, "day", "days") + " ago";
}

// The upper-cased names of the entries the list's removal takes.
std::set<std::string> RemovableNames(Host& host, const std::string& list_path,
                                     const LineRule& rule) {
  std::vector<ListEntry> entries;
  std::set<std::string> names;
  ReadListEntries(host, list_path, rule, &entries);
  for (const ListEntry& entry : entries) {
    if (entry.removable) names.insert(UpCaseCopy(entry.name));
  }
  return names;
}

// The files of one area, all in `area_dir`.
void PurgeArea(Host& host, FileLists& lists, Reporter& reporter, const LineRule& rule,
               const std::vector<const PurgedFile*>& files) {
  const std::string list_path = files.front()->area_dir + kFileListName;
  for (const PurgedFile* file : files) lists.RemoveEntry(file->name, list_path);
  const std::set<std::string> still_listed = RemovableNames(host, list_path, rule);
  for (const PurgedFile* file : files) {
    const std::string shown = file->name + " from " + file->tag;
    if (still_listed.count(UpCaseCopy(file->name)) != 0) {
      reporter.LineAndLog(Reporter::kErrorClass,
                          "Not purged: " + shown + ", its list can not be changed");
      continue;
    }
    const DosError error = host.Delete(file->area_dir + file->name);
    if (error != kDosOk) {
      reporter.LineAndLog(Reporter::kErrorClass, "Not purged: " + shown + " can not be deleted (" +
                                                     ErrorMessage(error) +
                                                     "); it is listed no more");
      continue;
    }
    reporter.LineAndLog('*', "Purged " + shown + ", " + FiledAgo(*file));
  }
}

}  // namespace

std::vector<PurgedFile> FilesToPurge(Host& host, const std::vector<AreaRecord>& areas,
                                     const HousekeepingSettings& settings,
                                     std::string_view longdescstr, int64_t now) {
  const LineRule rule(longdescstr);
  std::vector<PurgedFile> files;
  std::set<std::string> taken;  // the files' paths, upper case
  for (const AreaRecord& area : areas) {
    const PurgeRule* purge = settings.PurgeRuleOf(area.tag);
    if (purge == nullptr || area.directory.empty()) continue;
    std::string dir = area.directory;
    AddBackslash(dir);
    std::vector<ListEntry> entries;
    if (!ReadListEntries(host, dir + kFileListName, rule, &entries)) continue;
    for (const ListEntry& entry : entries) {
      // A name the list's removal would not take keeps its entry: its file
      // stays too.
      if (!entry.removable || !NamesAnAreaFile(entry.name)) continue;
      const std::string path = dir + entry.name;
      FileStamp changed;
      DirEntry info;
      if (host.ChangeTime(path, &changed) != kDosOk || host.Stat(path, &info) != kDosOk ||
          (info.attributes & kAttrReadOnly) != 0) {
        continue;
      }
      const int64_t age = now - changed.seconds;
      if (age <= purge->days * kSecondsPerDay) continue;
      if (!taken.insert(UpCaseCopy(host.AbsolutePath(path))).second) continue;
      files.push_back(PurgedFile{area.tag, dir, entry.name, age / kSecondsPerDay});
    }
  }
  return files;
}

void PurgeFiles(Host& host, FileLists& lists, Reporter& reporter, std::string_view longdescstr,
                const std::vector<PurgedFile>& files) {
  if (files.empty()) return;
  const LineRule rule(longdescstr);
  std::vector<const PurgedFile*> area;
  for (std::size_t i = 0; i <= files.size(); ++i) {
    if (!area.empty() && (i == files.size() || files[i].area_dir != area.front()->area_dir)) {
      PurgeArea(host, lists, reporter, rule, area);
      area.clear();
    }
    if (i < files.size()) area.push_back(&files[i]);
  }
  reporter.Line();
}

std::string PurgePreviewLine(const PurgedFile& file) {
  return "purge would delete " + file.name + " from " + file.tag + ", " + FiledAgo(file);
}

}  // namespace orvane
