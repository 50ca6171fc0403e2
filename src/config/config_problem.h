// What reading and checking a configuration found wrong, each problem with
// the place it comes from where there is one: shown on the console, logged
// once the log exists, and listed whole by the check mode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

class Console;

// The file and line a configuration line was read from.
struct LinePlace {
  std::string file;  // as it was opened
  int line = 0;      // from 1; 0 for no line (a default, a whole file)
  friend bool operator==(const LinePlace&, const LinePlace&) = default;
};

// "FILE line N".
std::string PlaceText(const LinePlace& place);
// " (FILE line N)", or "" for no line: what a problem's text ends with.
std::string PlaceSuffix(const LinePlace& place);

enum class Severity {
  kNote,     // what the run will do about it (a directory it will make)
  kWarning,  // the run goes on
  kError,    // the run does not start
};

struct ConfigProblem {
  Severity severity = Severity::kWarning;
  std::string text;  // without the "Warning: " lead, with its place
  // Where it stands among the lines read (config/config_reader.h): problems
  // are listed in the order of the lines they name.
  std::size_t order = 0;
  friend bool operator==(const ConfigProblem&, const ConfigProblem&) = default;
};

using ConfigProblems = std::vector<ConfigProblem>;

inline void AddProblem(ConfigProblems& problems, Severity severity, std::string text,
                       const LinePlace& place = {}, std::size_t order = 0) {
  problems.push_back(ConfigProblem{severity, std::move(text) + PlaceSuffix(place), order});
}

// "Note: ", "Warning: " or "Error: " and the text: the console line.
std::string ShownProblem(const ConfigProblem& problem);
bool HasError(const ConfigProblems& problems);

// Shows every problem on the console; ends the run after them when one is
// an error. Warnings and notes set `warned` and are kept in `shown` (when
// given) for the log, which does not exist yet while configurations load.
void ShowProblems(Console& console, const ConfigProblems& problems, bool* warned,
                  std::vector<std::string>* shown);

}  // namespace orvane
