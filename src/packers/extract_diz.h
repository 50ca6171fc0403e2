// Identifying an archive by its signature and running its archiver to pull
// file_id.diz into a target directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "packers/packer_table.h"
#include "platform/host.h"
#include "report/reporter.h"

namespace orvane {

// The first record whose signature matches (records of the archive's
// extension first), or null.
const PackerRecord* IdentifyArchive(Host& host, const PackerTable& table,
                                    std::string_view archive_path);
// Deletes file_id.diz in `target_dir`, identifies the archive and runs its
// extract template through the command interpreter (COMSPEC, else /bin/sh),
// "%f", "%a" and "%p" replaced, the paths quoted as shell words. True when
// file_id.diz (in any case) exists in `target_dir` afterwards. An archiver
// still running after `timeout_seconds` is killed with its children.
// No file the archiver writes grows past kMaxArchiverFileSize: a
// description needs far less, and an archive bomb fills no disk.
inline constexpr int kArchiverTimeoutSeconds = 300;
inline constexpr int64_t kMaxArchiverFileSize = 1 << 20;
// The archive's type is logged and shown ("Arch ..... "); an archiver that
// could not be started is shown ("Exec error! Code: ").
bool ExtractDiz(Host& host, Reporter& reporter, const PackerTable& packers,
                std::string_view archive_path, std::string_view target_dir,
                int timeout_seconds = kArchiverTimeoutSeconds);

// The extract template with its placeholders filled: "%f" by "file_id.diz",
// then "%a" and "%p" in one pass by the given values, which are inserted as
// they are and never searched again.
std::string BuildExtractCommand(std::string_view extract_template, std::string_view archive_value,
                                std::string_view target_value);
// `text` as one single-quoted shell word: nothing in it is expanded.
std::string ShellQuote(std::string_view text);

}  // namespace orvane
