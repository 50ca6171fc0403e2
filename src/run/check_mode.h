// The check mode (--check): everything a run would read is read and every
// problem it finds is shown with the file and line it comes from, and
// nothing is created, written, moved or deleted: no log, no lock, no
// directory, no binary form.
#pragma once

#include <string>

#include "platform/host.h"
#include "util/console.h"
#include "util/os_type.h"

namespace orvane {

// Where the station's files are and what the run would take from them.
struct CheckedStation {
  std::string program_dir;  // ends with a separator
  std::string program_name;
  OsType os = OsType::kDos;
};

// Shows every problem on the console and a count of them last. Returns the
// exit code: 1 when one of them is an error, else 0.
int CheckStation(Host& host, Console& console, const CheckedStation& station);

}  // namespace orvane
