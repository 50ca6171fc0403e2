// Hatching: a local TIC in the sysop's hatch directory names a file beside
// it (Area, File, and Desc, LDesc or Replaces as the sysop wants); the
// program completes it with Origin and From (its own address), Size and Crc
// (computed), and then files it as a received TIC, without a sender check.
// Completing reads only: nothing in the hatch directory is changed here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/keyword_list.h"
#include "ftn/address.h"
#include "platform/host.h"

namespace orvane {

enum class HatchOutcome {
  kReady,        // `tic` is complete; the file is there
  kNoArea,       // no Area line, or an empty one
  kBadFileName,  // no File line, or a name that cannot be filed as it stands
  kFileMissing,  // the file is not in the hatch directory (or cannot be read)
};

struct HatchResult {
  HatchOutcome outcome = HatchOutcome::kNoArea;
  std::string error;      // the error line for the log and badfiles; empty when ready
  KeywordList tic;        // the completed TIC, when ready
  std::string file_name;  // the name as the pipeline files it (8.3 names upper case)
  std::string file_path;  // the file in the hatch directory
  int64_t size = -1;
  uint32_t crc = 0;
};

// Completes the sysop's TIC, read into `sysop`, for `address`. Origin,
// From, Size and Crc lines are replaced; every other line is kept. A name
// longer than a file system takes, with a directory part, or of a list or a
// TIC is refused: it could name another file of the sysop's or none.
// `moved_file`, when not empty, is where a filing that an earlier run left
// unfinished has moved the file out of the hatch directory: size and CRC are
// taken there.
HatchResult CompleteHatch(Host& host, const KeywordList& sysop, std::string_view hatch_dir,
                          const FtnAddress& address, std::string_view moved_file);

// The journal of the filings from the hatch directory, beside the
// configuration: as the inbound's (filing/filing_journal.h), kept apart so that
// the names of the two directories' TICs never meet.
std::string HatchJournalPath(std::string_view program_dir, std::string_view program_name);

}  // namespace orvane
