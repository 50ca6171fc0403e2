// Loading the packer table from PACKERS.CFG (or PACKERS.BIN with /BP) for the
// run's operating system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/config_problem.h"
#include "config/keyword_list.h"
#include "packers/packer_table.h"
#include "platform/host.h"
#include "util/binary_io.h"
#include "util/console.h"
#include "util/os_type.h"

namespace orvane {

// The table of `program_dir`'s PACKERS.CFG for `os`, or with kWhileCurrent
// of its PACKERS.BIN while that carries the CFG's stamp, this OS and a sound
// table; a rejected PACKERS.BIN gets its warning (and *warned is set) and is
// written anew. A missing PACKERS.CFG, or a PACKERS.BIN that cannot be opened
// or created, ends the run through FatalError.
// The archivers' definitions and their binary form in `program_dir`
// (ending with a separator).
std::string PackersCfgPath(std::string_view program_dir);
std::string PackersBinPath(std::string_view program_dir);

PackerTable LoadPackers(Host& host, Console& console, std::string_view program_dir, OsType os,
                        StoredForm stored, bool* warned,
                        std::vector<std::string>* warnings = nullptr);
// Adds the exported definitions of the file to `table`. False when the file
// cannot be read or the definition counts disagree (nothing is then added).
// What the reader found wrong (config/config_reader.h) is added to
// `problems` when it is given.
bool ReadPackersCfg(Host& host, OsType os, PackerTable& table, std::string_view path,
                    ConfigProblems* problems = nullptr);
// Adds the definition of `archiver` for `os` (its name with the OS suffix),
// else its ".DOS" one, from the k-th lines of `list`; nothing when there is
// none or it is unusable (no comma in ident, a bad offset, no signature
// bytes or more than 9, a bad hex pair).
void AddPackerDefinition(OsType os, PackerTable& table, const KeywordList& list,
                         std::string_view archiver);
// Writes each loaded name on a console line of its own, in table order.
void ListPackers(Console& console, const PackerTable& packers);

}  // namespace orvane
