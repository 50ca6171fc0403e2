// Making a new file appear with its whole content in one step, for flag
// files that others test for and read (a mailer's busy flags).
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// Creates `path` (a host path in the directory `dir`), which must not exist,
// holding `content`. Where the file system can make an unnamed file in `dir`,
// the file is written unnamed and then linked under its name, which fails
// for an existing name; elsewhere it is created exclusively and written, and
// removed again when the write fails. 0; 80 when the name exists; 3 when the
// directory is missing; otherwise the mapped error.
// `access` decides the file's permission bits (0666 or 0600, before the umask).
DosError CreateWholeFile(const std::string& dir, const std::string& path, std::string_view content,
                         FileAccess access);

// The plain way of CreateWholeFile: an exclusive create, then the write. The
// same results.
DosError CreateThenWriteFile(const std::string& path, std::string_view content, FileAccess access);

}  // namespace orvane
