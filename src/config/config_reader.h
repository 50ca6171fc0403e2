// Reads a configuration text file into a KeywordList: comments after ';',
// blanks, keywords cut to 25 characters, INCLUDE read in place.
#pragma once

#include <string_view>

#include "config/keyword_list.h"
#include "platform/host.h"

namespace orvane {

// False when the file cannot be opened (the list is then unchanged). An
// INCLUDE is read relative to the current directory; one that cannot be
// opened, is empty, names a file that is being read (it would close a
// circle), or lies deeper than 16 levels adds nothing.
bool ReadConfigFile(Host& host, KeywordList& list, std::string_view path);

}  // namespace orvane
