// Identifying an archive by its signature and running its archiver to pull
// file_id.diz into a target directory.
#pragma once

#include <string_view>

#include "packers/packer_table.h"
#include "platform/host.h"

namespace orvane {

struct RunContext;

// The first record whose signature matches (records of the archive's
// extension first), or null.
const PackerRecord* IdentifyArchive(Host& host, const PackerTable& table,
                                    std::string_view archive_path);
// True when file_id.diz exists in `target_dir` after the archiver ran.
bool ExtractDiz(RunContext& run, std::string_view archive_path, std::string_view target_dir);

}  // namespace orvane
