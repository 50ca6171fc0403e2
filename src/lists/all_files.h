// The files of every area, as the lists of all files show them: the areas
// in the order of AREAS.CFG, each with what its directory holds and the
// entries of its FILES.BBS, each entry with the size and date of its file.
// The text list (lists/all_files_text.h) and the web page
// (lists/all_files_page.h) are made from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_table.h"
#include "platform/host.h"

namespace orvane {

struct ListedFile {
  std::string name;                      // as FILES.BBS writes it
  bool present = false;                  // the area's directory holds a file of that name
  int64_t size = 0;                      // of the file, when present
  LocalTime date;                        // its modification time, local, when present
  std::vector<std::string> description;  // at least one line, maybe empty
};

struct ListedArea {
  std::string tag;
  // The files of the area's directory (not its list, nor hidden files).
  int64_t file_count = 0;
  int64_t total_size = 0;
  std::vector<ListedFile> files;  // FILES.BBS's entries in its order
};

// Every area of `areas` with its files; `longdescstr` tells the lists'
// continuation lines. An area without a directory, or whose directory or
// list is missing, is listed with what it has.
std::vector<ListedArea> GatherAllFiles(Host& host, const std::vector<AreaRecord>& areas,
                                       std::string_view longdescstr);

// The entries of all the areas together.
int64_t ListedFileCount(const std::vector<ListedArea>& areas);
// "4 files in 3 areas" ("1 file", "1 area"): what the lists hold, as the
// web page's footer and the line that tells a list was written say it.
std::string AllFilesCounts(const std::vector<ListedArea>& areas);

// What an area's header says of its directory: "2 files, 1234 bytes" ("1
// file", "1 byte").
std::string AreaSummary(const ListedArea& area);

}  // namespace orvane
