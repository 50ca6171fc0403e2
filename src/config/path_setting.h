// The check each path setting of the main configuration passes as it is
// read: one longer than the host takes is refused by its keyword, never cut
// into another path.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// "" when `value` fits the host (kMaxHostPath), else the start-up error that
// names `keyword`: "Setting KEYWORD is longer than 255 characters". A value
// that begins with '~' or '$' is refused too: the program expands no shell
// syntax, and would make a directory of that name where it runs.
std::string PathSettingError(std::string_view keyword, std::string_view value);

}  // namespace orvane
