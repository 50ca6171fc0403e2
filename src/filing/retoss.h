// Retoss: the TICs that went to badfiles (a link was missing, a password
// mistyped, a file damaged) go back into the inbound before it is scanned,
// each with its file when the file lies beside it, and the run then files
// them as if they had just arrived; one that fails again goes back to
// badfiles as any TIC does. Nothing is moved over a file of the same name:
// such a TIC stays, and is named. The file goes before its TIC, so that a
// run ending between the two leaves the TIC in badfiles and its file in the
// inbound, which the next retoss brings together; a copy into another file
// system that a crash left in both places is told by its bytes.
#pragma once

#include <string>

#include "platform/host.h"
#include "report/reporter.h"

namespace orvane {

// Moves the TICs of `badfiles` into `inbound` (two directories, each ending
// with a separator), showing and logging each ("Retossing ...", class '%')
// and each that stays ("Not retossed: ...", class '!'); an empty line ends
// the lines when there were any. The number of TICs moved.
int RetossBadfiles(Host& host, Reporter& reporter, const std::string& badfiles,
                   const std::string& inbound);

}  // namespace orvane
