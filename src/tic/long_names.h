// File names as today's senders write them. A DOS 8.3 name (at most eight
// characters before a single period and three after it) keeps DOS's rules:
// upper case, the 12-column list layout, DOS wildcards. Any other name is a
// long name: taken whole, its case kept, compared case-blind, listed as the
// name, one space and the description.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The longest name a host file system takes; a longer one names no file.
inline constexpr std::size_t kMaxFileNameLength = 255;

// True for an 8.3 name: no more than one period, at most 8 characters before
// it and 3 after it. The empty text counts as one.
bool IsDosName(std::string_view name);

// The name as the program keeps it: an 8.3 name upper-cased, a long name as
// written.
std::string KeptName(std::string_view name);

// Whether a replaces pattern takes `name`. An 8.3 pattern against an 8.3 name
// keeps DOS's wildcard rules; otherwise '*' is any run of characters, '?' one
// character, letters compared case-blind.
bool ReplacesMatch(std::string_view pattern, std::string_view name);

// The start of a FILES.BBS entry line: a name of up to 12 characters padded
// to 13, a longer name followed by one space.
std::string ListEntryHead(std::string_view name);

// True when `line` is an entry line of the long name `name`: it begins with
// the name (case-blind), followed by a blank or the end of the line.
bool IsLongNameEntry(std::string_view line, std::string_view name);

// The first word of a line (up to a blank), upper-cased: the key under which
// a list remembers which long names it may hold.
std::string LeadWordKey(std::string_view line);

}  // namespace orvane
