// AREAS.CFG and AREAS.BIN beside the program: reading the area list into
// its table at start, from the text or from its stored form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_table.h"
#include "platform/host.h"
#include "report/reporter.h"
#include "util/binary_io.h"

namespace orvane {

// The area list and its binary form in `program_dir` (ending with a
// separator).
std::string AreasCfgPath(std::string_view program_dir);
std::string AreasBinPath(std::string_view program_dir);

// The table of `program_dir`'s AREAS.BIN (with kWhileCurrent, stamps equal)
// or AREAS.CFG, with the load report printed and logged: the memory it took
// is measured from `free_memory_at_start`. Warns of areas without a
// directory. A stored form that cannot be read or is damaged ends the run
// through FatalError.
AreaTable LoadAreas(Host& host, Reporter& reporter, std::string_view program_dir, StoredForm stored,
                    int64_t free_memory_at_start);
// Reads AREAS.CFG lines into the table; false when it cannot be opened.
bool ReadAreasCfg(Host& host, AreaTable& table, std::string_view path);
// The areas of AREAS.CFG in the order of its lines, each tag once (its first
// line wins, as in the table); false when it cannot be opened.
bool ReadAreasInFileOrder(Host& host, std::string_view path, std::vector<AreaRecord>* areas);

// Each area line of AREAS.CFG as ReadAreasCfg takes it: its number (from 1),
// tag and directory (both upper case; the directory may be empty). False
// when the file cannot be opened.
using AreaLineVisitor =
    std::function<void(int line, const std::string& tag, const std::string& directory)>;
bool ForEachAreaLine(Host& host, std::string_view path, const AreaLineVisitor& take);

}  // namespace orvane
