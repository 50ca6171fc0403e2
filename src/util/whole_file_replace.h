// Putting a file that others read (a web server, a BBS) in place whole: it
// is made with all its bytes under a hidden name beside its place, then
// renamed over the old file in one step, so that a reader finds the old
// file or the new one and never a part of either.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// The name the new file has on its way: "." + the file's name + ".$$$" in
// its directory; a leading period keeps it out of listings and of the
// program's searches. One a crash left behind is replaced by the next write.
std::string ReplacementPath(std::string_view path);

// Writes `content` as the file `path` (readable as the user's umask
// allows), replacing an existing one. 0, or the error of the step that
// failed, with the old file as it was and nothing else left behind: 3 when
// the directory is missing, 5 when `path` is a directory or the directory
// takes no file.
DosError ReplaceWholeFile(Host& host, std::string_view path, std::string_view content);

}  // namespace orvane
