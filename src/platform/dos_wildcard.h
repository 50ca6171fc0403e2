// DOS directory-search patterns on host names.
#pragma once

#include <string_view>

namespace orvane {

// True when `name` matches `pattern` as DOS matches 8.3 names, case-blind.
// Both are split at their last period into a name part and an extension part
// (a name without period has an empty extension), and the parts are matched
// separately: '*' matches any run of characters within its part, '?' matches
// one character, or none once the part has ended. So "*.*" matches every
// name, "*.TIC" does not match "FOO", and "*" matches only names without an
// extension, as DOS's search service does. Parts are not limited to 8 and 3
// characters: host names may be longer.
bool DosWildcardMatch(std::string_view pattern, std::string_view name);

// True when `name` matches `pattern` taken whole, as long names are matched:
// '*' any run of characters, periods included, '?' exactly one character;
// case-blind.
bool WholeNameWildcardMatch(std::string_view pattern, std::string_view name);

// True when the text holds '*' or '?'.
bool HasDosWildcard(std::string_view text);

}  // namespace orvane
