// Runs of the crash build (tests/crash_build) in a station: the real run on
// a host that ends the process at its k-th changing call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/station.h"

namespace orvane::testing {

// Runs the crash build in the station's place: the link named pelmark points
// at it for the run, so that it reads the station's configuration. `env`
// holds NAME=value assignments (ORVANE_CRASH_AT=k, ORVANE_COUNT_CALLS=1,
// ORVANE_DAYS_AHEAD=n), `args` the command line. The output is what the
// run wrote on standard error, or with `output` kConsoleToo its console
// before that.
enum class CrashOutput { kStandardError, kConsoleToo };
RunResult RunCrashBuild(const Station& station, const std::vector<std::string>& env,
                        const std::string& args = {},
                        CrashOutput output = CrashOutput::kStandardError);

// The number of changing calls a run of the station with `args` makes, from
// a counting run of the crash build (with `env` as RunCrashBuild takes it);
// -1 when the count could not be had. The counting run changes the station
// as a normal run does.
int CountChangingCalls(const Station& station, const std::string& args = {},
                       const std::vector<std::string>& env = {});

// In how many places of a station's snapshot (path to content) a file with
// `content` lies; a copy on its way (.orvane-move.$$$) is no place of it.
int PlacesOf(const std::map<std::string, std::string>& snapshot, const std::string& content);

// Failed assertions of the running test so far: a crash point survived when
// its checks added none.
int FailedParts();

}  // namespace orvane::testing
