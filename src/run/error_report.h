// The report of a run that ends through a runtime error: console lines and
// four lines plus an empty one appended to the ".err" file beside the
// program. Written without checks: a failing write raises nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "util/console.h"

namespace orvane {

// "File not found" and the rest of DOS's runtime error texts; "Unknown error"
// for a code without one.
const char* ErrorMessage(uint16_t code);

// The error file: the program's directory and base name (ProgramNamesOf,
// the name of the configuration and the log) + ".err".
std::string ErrorFilePath(std::string_view program_path);

// "SSSS:OOOO (LLLLLLLL)" for an offset from the load base: the 64 KiB block
// and the offset in it, then the whole offset.
std::string ErrorAddressText(uint32_t offset_from_base);

void ReportRuntimeError(Host& host, Console& console, std::string_view program_path, uint16_t code,
                        uint32_t offset_from_base);

}  // namespace orvane
