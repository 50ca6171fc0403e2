#include "lists/all_files.h"

#include "areas/area_list_names.h"
#include "lists/list_entries.h"
#include "util/files.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

ListedArea AreaOf(Host& host, const AreaRecord& record, const LineRule& rule) {
  ListedArea area;
  area.tag = record.tag;
  if (record.directory.empty()) return area;
  std::string dir = record.directory;
  AddBackslash(dir);
  std::vector<DirEntry> found;
  host.FindFiles(dir + "*.*", kAttrArchive, &found);
  for (const DirEntry& entry : found) {
    if (IsProtectedListName(UpCaseCopy(entry.name))) continue;
    ++area.file_count;
    area.total_size += entry.size;
  }
  std::vector<ListEntry> entries;
  ReadListEntries(host, dir + kFileListName, rule, &entries);
  for (ListEntry& entry : entries) {
    ListedFile file;
    file.name = std::move(entry.name);
    file.description = std::move(entry.description);
    DirEntry on_disk;
    if (!HasDirectoryPart(file.name) && host.Stat(dir + file.name, &on_disk) == kDosOk &&
        (on_disk.attributes & kAttrDirectory) == 0) {
      file.present = true;
      file.size = on_disk.size;
      file.date = host.LocalTimeAt(on_disk.stamp.seconds);
    }
    area.files.push_back(std::move(file));
  }
  return area;
}

}  // namespace

std::vector<ListedArea> GatherAllFiles(Host& host, const std::vector<AreaRecord>& areas,
                                       std::string_view longdescstr) {
  const LineRule rule(longdescstr);
  std::vector<ListedArea> listed;
  listed.reserve(areas.size());
  for (const AreaRecord& record : areas) listed.push_back(AreaOf(host, record, rule));
  return listed;
}

int64_t ListedFileCount(const std::vector<ListedArea>& areas) {
  int64_t count = 0;
  for (const ListedArea& area : areas) count += static_cast<int64_t>(area.files.size());
  return count;
}

std::string AllFilesCounts(const std::vector<ListedArea>& areas) {
  return CountText(ListedFileCount(areas), "file", "files") + " in " +
         CountText(static_cast<int64_t>(areas.size()), "area", "areas");
}

std::string AreaSummary(const ListedArea& area) {
  return CountText(area.file_count, "file", "files") + ", " +
         CountText(area.total_size, "byte", "bytes");
}

}  // namespace orvane
