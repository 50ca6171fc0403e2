// The list of all files as a text, in the DOS text form of the lists
// themselves: CR LF line ends, the descriptions in their own code page.
// Per area a header line (its tag and AreaSummary) underlined with dashes,
// then a line per FILES.BBS entry: the name in 12 columns, the size in 9,
// the date (YYYY-MM-DD) and the first description line, each further line
// below it in the description's column. A longer name stands on a line of
// its own above; a file the directory lacks shows "missing" for its size.
// A blank line parts the areas.
#pragma once

#include <string>
#include <vector>

#include "lists/all_files.h"

namespace orvane {

std::string AllFilesText(const std::vector<ListedArea>& areas);

}  // namespace orvane
