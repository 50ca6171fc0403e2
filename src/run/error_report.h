// The report of a run that ends through a runtime error: console lines and
// four lines plus an empty one appended to the ".err" file of the station.
// Written without checks: a failing write raises nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "util/console.h"

namespace orvane {

// The error file: the station's directory and the program's base name (the
// name of the configuration and the log) + ".err", so that all three are
// found side by side. `station_dir` ends with a separator.
std::string ErrorFilePath(std::string_view station_dir, std::string_view program_name);

// Where a report goes and what it names.
struct ErrorReportPlace {
  std::string error_file;    // ErrorFilePath
  std::string program_path;  // the full path of the program file
};

// "SSSS:OOOO (LLLLLLLL)" for an offset from the load base: the 64 KiB block
// and the offset in it, then the whole offset.
std::string ErrorAddressText(uint32_t offset_from_base);

void ReportRuntimeError(Host& host, Console& console, const ErrorReportPlace& place, uint16_t code,
                        uint32_t offset_from_base);

}  // namespace orvane
