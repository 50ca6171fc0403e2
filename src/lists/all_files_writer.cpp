#include "lists/all_files_writer.h"

#include <vector>

#include "areas/area_files.h"
#include "lists/all_files.h"
#include "lists/all_files_text.h"
#include "util/error_text.h"
#include "util/whole_file_replace.h"

namespace orvane {

namespace {

// `what` names the list in an error, `done` when it is written.
bool WriteOne(Host& host, Reporter& reporter, const std::string& path, const std::string& content,
              std::string_view what, std::string_view done, const std::string& counts) {
  const DosError error = ReplaceWholeFile(host, path, content);
  if (error != kDosOk) {
    reporter.LineAndLog(Reporter::kErrorClass, "Error: can not write the " + std::string(what) +
                                                   " " + path + " (" + ErrorMessage(error) + ")");
    return false;
  }
  reporter.LineAndLog('#', std::string(done) + " written: " + path + " (" + counts + ")");
  return true;
}

}  // namespace

bool WriteAllFilesLists(Host& host, Reporter& reporter, const AllFilesRequest& request) {
  if (request.text_path.empty() && request.page_path.empty()) return true;
  // A station without AREAS.CFG has no areas: its lists are empty.
  std::vector<AreaRecord> records;
  ReadAreasInFileOrder(host, request.areas_cfg, &records);
  const std::vector<ListedArea> areas = GatherAllFiles(host, records, request.longdescstr);
  const std::string counts = AllFilesCounts(areas);
  bool written = true;
  if (!request.text_path.empty()) {
    written &= WriteOne(host, reporter, request.text_path, AllFilesText(areas), "file list",
                        "File list", counts);
  }
  if (!request.page_path.empty()) {
    written &= WriteOne(host, reporter, request.page_path, AllFilesPage(areas, request.title),
                        "web page", "Web page", counts);
  }
  reporter.Line();
  return written;
}

}  // namespace orvane
