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
#include "platform/host.h"
#include "util/ftn_address.h"

namespace orvane {

enum class HatchOutcome {
  kReady,        // `tic` is complete; the file is there
  kUnreadable,   // the TIC cannot be read
  kNoArea,       // no Area line, or an empty one
  kBadFileName,  // no File line, or a name that cannot be filed as it stands
  kFileMissing,  // the file is not in the hatch directory (or cannot be read)
};

struct HatchResult {
  HatchOutcome outcome = HatchOutcome::kUnreadable;
  std::string error;      // the error line for the log and badfiles; empty when ready
  KeywordList tic;        // the completed TIC, when ready
  std::string file_name;  // the name as the pipeline files it (upper case)
  std::string file_path;  // the file in the hatch directory
  int64_t size = -1;
  uint32_t crc = 0;
};

// Reads `hatch_dir` + `tic_name` and completes it for `address`. Origin,
// From, Size and Crc lines of the sysop's TIC are replaced; every other line
// is kept. A name longer than the pipeline keeps (12), with a directory
// part, or of a list or a TIC is refused rather than cut: cut, it could name
// another file of the directory.
HatchResult CompleteHatchTic(Host& host, std::string_view hatch_dir, std::string_view tic_name,
                             const FtnAddress& address);

}  // namespace orvane
