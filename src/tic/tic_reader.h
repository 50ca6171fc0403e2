// Reads one TIC file into a KeywordList.
#pragma once

#include <string_view>

#include "config/keyword_list.h"
#include "platform/host.h"

namespace orvane {

// False when the file cannot be opened (the list stays empty).
bool ReadTic(Host& host, KeywordList& list, std::string_view path);

}  // namespace orvane
