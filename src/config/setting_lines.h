// The lines of the main configuration checked one at a time, before any of
// them is taken: an unknown keyword, a switch that is neither on nor off, a
// second line of a keyword that takes one value, and a value that cannot be
// what its keyword needs (a node address, an area tag without blanks).
#pragma once

#include <vector>

#include "config/config_problem.h"
#include "config/config_reader.h"

namespace orvane {

// Warnings for what the run passes over (the line is ignored, or a switch
// taken as off) and errors for what it cannot start with, each naming the
// keyword or value and its line. Passwords are never part of a text.
ConfigProblems CheckSettingLines(const std::vector<ConfigLine>& lines);

}  // namespace orvane
