// The labels of a TIC's lines, on the console and in the announcement. The
// announcement packet finds its file blocks by the area label, so the text
// has one place.
#pragma once

#include <string_view>

namespace orvane {

inline constexpr std::string_view kAreaLabel = "Area ..... ";
inline constexpr std::string_view kFromLabel = "From ..... ";
inline constexpr std::string_view kFileLabel = "File ..... ";
inline constexpr std::string_view kReplLabel = "Repl ..... ";
inline constexpr std::string_view kDescLabel = "Desc ..... ";
inline constexpr std::string_view kSizeLabel = "Size ..... ";

}  // namespace orvane
