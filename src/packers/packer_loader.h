// Loading the packer table from PACKERS.CFG (or PACKERS.BIN with /BP) for the
// run's operating system.
#pragma once

#include <string_view>

#include "config/keyword_list.h"
#include "packers/packer_table.h"
#include "platform/host.h"

namespace orvane {

struct RunContext;

// Fills run.packers from run.program_dir's PACKERS.CFG, or with /BP from its
// PACKERS.BIN while that carries the CFG's stamp, this OS and a sound table;
// a rejected PACKERS.BIN gets its warning and is written anew. A missing
// PACKERS.CFG, or a PACKERS.BIN that cannot be opened or created, ends the
// run through FatalError.
void LoadPackers(RunContext& run);
// Adds the exported definitions of the file to `table`. False when the file
// cannot be read or the definition counts disagree (nothing is then added).
bool ReadPackersCfg(RunContext& run, PackerTable& table, std::string_view path);
// Adds the definition of `archiver` for run.os_type (its name with the OS
// suffix), else its ".DOS" one, from the k-th lines of `list`; nothing when
// there is none or it is unusable (no comma in ident, a bad offset, no
// signature bytes or more than 9, a bad hex pair).
void AddPackerDefinition(RunContext& run, PackerTable& table, const KeywordList& list,
                         std::string_view archiver);
// Writes each loaded name on a console line of its own, in table order.
void ListPackers(RunContext& run);

}  // namespace orvane
