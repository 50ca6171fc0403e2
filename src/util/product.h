// The program's name and version, as the banner, the log and the
// announcement's tearline show them.
#pragma once

namespace orvane {

inline constexpr const char* kProductName = "Orvane v1.4";

}  // namespace orvane
