// The file_id.diz of an incoming archive, taken so that no archive can do
// more than describe its own file: it is extracted into a fresh directory of
// its own below tempdir (nothing one archive holds is left for the next
// TIC), the archiver writes no file past kMaxArchiverFileSize, at most
// kMaxDescFileBytes of the description are taken, and the directory goes
// with everything in it once the description is copied out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "packers/packer_table.h"
#include "platform/host.h"
#include "report/reporter.h"
#include "util/temp_file.h"

namespace orvane {

// A description longer than this is cut here; the rest is not read.
inline constexpr std::size_t kMaxDescFileBytes = 64 * 1024;

// Extracts the archive's file_id.diz into a fresh directory and copies its
// first kMaxDescFileBytes to `desc_path` (created anew). True when the
// archive held a description that is now in `desc_path`; false, with
// `desc_path` untouched, when there was none or the directory could not be
// made. The directory is gone afterwards, also after a runtime error.
// The directory is drawn from `temp_names` in `tempdir`; the archiver is the
// one `packers` give for the archive (ExtractDiz, which shows its type).
bool TakeArchiveDescription(Host& host, Reporter& reporter, TempNames& temp_names,
                            const PackerTable& packers, std::string_view tempdir,
                            std::string_view archive_path, std::string_view desc_path);

}  // namespace orvane
