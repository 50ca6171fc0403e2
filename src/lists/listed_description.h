// The description a FILES.BBS gives a file, read back: for a file that is
// sent on again long after it was filed (the filefix robot's %RESEND), the
// list is where its description is kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace orvane {

// The lines of the entry of `file_name` in the list at `list_path`, read
// under `longdescstr` (lists/list_lines.h): the text behind the name on the
// entry line, then each continuation line without its mark, trimmed; empty
// when the list holds no entry of the name or cannot be opened. A read error
// after opening raises a runtime error.
std::vector<std::string> ListedDescription(Host& host, std::string_view longdescstr,
                                           std::string_view list_path, std::string_view file_name);

}  // namespace orvane
