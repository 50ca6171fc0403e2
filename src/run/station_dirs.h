// The directories and files a run writes in, looked at before it writes:
// by the run for its tempdir, and by the check mode, which may change
// nothing, for every one of them.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

struct DirOutlook {
  enum class Kind {
    kReady,       // there, and the program may write in it
    kWillBeMade,  // missing; the run can make it
    kRefused,     // neither: `reason` says why
  };
  Kind kind = Kind::kReady;
  std::string reason;
};

// What the run will find of the directory `dir` (a path of the settings).
DirOutlook LookAtDir(Host& host, std::string_view dir);

// Why the file `path` (the log, the announcement text) can not be created or
// written where it is named: "" when it can. Its directory must be there;
// the run makes none for it.
std::string FileWriteProblem(Host& host, std::string_view path);

}  // namespace orvane
