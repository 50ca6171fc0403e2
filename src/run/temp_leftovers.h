// What killed runs leave in tempdir: the "$nnnnnn$.$$$" and "$nnnnnn$.$$d"
// files of half-done rewrites and the "$nnnnnn$.$$a" directories of
// archivers. Nothing else removes them, and they would pile up for good.
#pragma once

#include <string_view>

namespace orvane {

struct RunContext;

// True for a name this program gives its temporary files and directories
// in tempdir: "$", six digits, "$.", then "$$$", "$$d" or "$$a" (any case).
bool IsTempLeftoverName(std::string_view name);

// Removes every such file and directory from tempdir. Only while the run
// holds the station lock: no other run of the station is using them.
void RemoveTempLeftovers(RunContext& run);

}  // namespace orvane
