// Moving a file into another directory, also one on another file system,
// where a rename cannot go: the file is copied beside its target, flushed,
// renamed into place, and only then removed from where it was.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// The name of the copy on its way, in the target's directory. A leading
// period keeps it out of directory searches; a copy a crash left behind is
// overwritten by the next move into that directory.
inline constexpr std::string_view kMoveCopyName = ".orvane-move.$$$";

enum class MoveTarget {
  kMustBeNew,        // an existing target refuses the move (5), as a rename does
  kReplaceExisting,  // an existing target is replaced in one step
};

// Copies what is left to read of `from` into `to`, `block` bytes at a time,
// to the end of `from`. 0, or the error of the read or write that failed.
DosError CopyRest(Host& host, FileHandle from, FileHandle to, std::size_t block);

// Renames `from` to `to`. When the rename is refused because `to` lies on
// another file system, copies the file under kMoveCopyName into the target's
// directory, writes it through to the disk, gives it the source's stamp and
// read-only bit, renames it to `to` and then deletes `from`. A failure on the
// way removes the copy and leaves `from` as it was. 0, or the error of the
// rename or of the step that failed.
DosError MoveFile(Host& host, std::string_view from, std::string_view to, MoveTarget target);

}  // namespace orvane
