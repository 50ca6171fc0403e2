// The files an area's directory holds beside the area's own files: its
// FILES.BBS list and the companions BBS programs keep next to it. Filing
// never takes one of these names for a file, and a replacement never
// deletes one.
#pragma once

#include <string_view>

namespace orvane {

// The list's name in an area directory.
inline constexpr const char* kFileListName = "FILES.BBS";
// True for the list and the names it shares its directory with (upper case).
bool IsProtectedListName(std::string_view upper_name);

}  // namespace orvane
