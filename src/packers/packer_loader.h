// Loading the packer table from PACKERS.CFG (or PACKERS.BIN with /BP) for the
// run's operating system.
#pragma once

#include <string_view>

#include "config/keyword_list.h"
#include "packers/packer_table.h"
#include "platform/host.h"

namespace orvane {

struct RunContext;

void LoadPackers(RunContext& run);
// False when the file cannot be read or the definition counts disagree.
bool ReadPackersCfg(RunContext& run, PackerTable& table, std::string_view path);
// Writes each loaded name on a console line of its own, in table order.
void ListPackers(RunContext& run);

}  // namespace orvane
