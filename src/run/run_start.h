// The steps at the start and the end of a run that load the configuration
// and make and open the station's working directories and files, each of
// which stops the run, with the reason, when it cannot be done.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/run_context.h"
#include "util/binary_io.h"

namespace orvane {

// The warning of a configuration without links, shown by the run and by
// the check alike.
inline constexpr std::string_view kNoLinksWarning = "no links configured, senders are not checked";

// kWhileCurrent for a switch (/BC, /BP) that asks for the binary form.
StoredForm StoredFormOf(bool use_binary);

// The main configuration and, with extractdiz, the packers; the warnings
// shown (the configuration's and "no links configured") are added to
// `warnings` for the log.
void LoadConfiguration(RunContext& run, std::vector<std::string>* warnings);

// The working directories of the settings, made when missing. A tempdir
// that cannot be made or written ends the run (FatalError).
void MakeWorkingDirectories(RunContext& run);

// The log; false, after the fatal line and the path and reason of the
// failure, when it cannot be created.
bool OpenLog(RunContext& run);

// The announcement text, made before any TIC is touched; one that cannot be
// made ends the run with exit code 1, said on the console and in the log.
void OpenAnnouncement(RunContext& run);

// After the work: a console that could not be written is told in the log,
// the one place a sysop then reads. True when that happened.
bool ReportLostConsole(RunContext& run);

}  // namespace orvane
