// The FILES.BBS list of an area: removing an entry with its continuation
// lines, appending a new entry, and deleting replaced files with their
// entries. A rewritten list replaces the old one only once it is complete.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

struct RunContext;

// The list's name in an area directory.
inline constexpr const char* kFileListName = "FILES.BBS";

void RemoveListEntry(RunContext& run, std::string_view file_name, std::string_view list_path);
void AddListEntry(RunContext& run, std::string_view file_name, std::string_view description,
                  std::string_view list_path);
void AddListEntryFromFile(RunContext& run, std::string_view file_name,
                          std::string_view desc_file_path, std::string_view list_path);
void ReplaceFiles(RunContext& run, std::string_view area_dir, std::string_view new_file_name,
                  std::string_view pattern);

}  // namespace orvane
